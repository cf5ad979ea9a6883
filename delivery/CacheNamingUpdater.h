// CacheNamingUpdater: moves a cache written under the older naming into the current layout,
// once, a moment after the application starts.
//
// The older layout kept experience files in root/<old bucket>/Experiences/ and media in
// root/lu-mo/, with "+" where a name had a space. The migration
// (CacheUtils::RunCacheUpdaterFromAWSToAzureNaming) renames those folders to root/experiences/
// and root/videos/ and turns "+" back into spaces in the names of the files and media
// folders. A step runs only while its new folder is missing and its old one is there, so a
// second run does nothing. A rename that would replace an existing file or folder is skipped
// with a warning and both are kept.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace Lumo::Cache {

class CacheNamingUpdater : public Component {
public:
    bool updateCacheNamingOnStart = true;
    // Seconds of game time between Start and the migration.
    float delay = 2;
    // The old content store's bucket, the first folder of the old experience location; a
    // deployment value. Empty: old experiences are not looked for.
    std::string oldBucketName;

    void Start() override;

private:
    Routine UpdateAfterDelay();
};

}  // namespace Lumo::Cache
