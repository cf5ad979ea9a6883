# Packed asset sources, cache record files, tool paths and the cache naming migration.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

target_sources(lumo PRIVATE
  AssetsPackedPath.cpp
  AssetsBundle.cpp
  AssetsCacheController.cpp
  CacheRecords.cpp
  ReadFileFromRelativePath.cpp
  CacheNamingUpdater.cpp)
target_link_libraries(lumo PUBLIC PkgConfig::LIBZIP)

lumo_add_test(lumo_assets_tests
  SOURCES tests/AssetsTestSupport.cpp
          tests/AssetsPackedPathTest.cpp
          tests/AssetsBundleTest.cpp
          tests/AssetsCacheControllerTest.cpp
          tests/AssetsExpansionFilesTest.cpp
          tests/AssetsAudioStoreTest.cpp
          tests/TourLocationsTest.cpp
          tests/CacheRecordsTest.cpp
          tests/CacheRecordsRelativePathTest.cpp
          tests/CacheNamingUpdaterTest.cpp
  DEPS lumo lumo_openal_testing)
