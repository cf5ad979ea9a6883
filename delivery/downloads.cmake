# Downloads and connectivity: file downloads, their manager, the internet watcher and the
# progress notification.
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileDownload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDownloadHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDownloadManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDownloadPartial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetworkWatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressNotification.cpp)

lumo_add_test(lumo_download_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadFaultTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/NetworkWatcherTest.cpp
  DEPS lumo)
