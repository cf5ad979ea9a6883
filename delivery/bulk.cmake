# The bulk downloader: the maintenance screen's controller and the files an experience names.
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DownloadLumoFilesAndVideosController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExperienceFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CachedFileCheck.cpp)

lumo_add_test(lumo_bulk_download_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/BulkDownloadTest.cpp
  DEPS lumo lumo_testing_http)
