# Downloads and connectivity: file downloads, their manager, the internet watcher and the
# progress notification.
target_sources(lumo PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileDownload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDownloadHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDownloadManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDownloadPartial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDownloadSync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoggedUrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetworkWatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressNotification.cpp)

lumo_add_test(lumo_download_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadFaultTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadSharingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadKillTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/NetworkWatcherTest.cpp
  DEPS lumo lumo_testing_http)

# The kill test runs this program as a child process and kills it mid-download.
if(TARGET lumo_download_tests)
  add_executable(lumo_download_child ${CMAKE_CURRENT_LIST_DIR}/tests/DownloadChild.cpp)
  target_link_libraries(lumo_download_child PRIVATE lumo)
  lumo_apply_flags(lumo_download_child)
  add_dependencies(lumo_download_tests lumo_download_child)
  target_compile_definitions(lumo_download_tests PRIVATE
    LUMO_DOWNLOAD_CHILD="$<TARGET_FILE:lumo_download_child>")
endif()
