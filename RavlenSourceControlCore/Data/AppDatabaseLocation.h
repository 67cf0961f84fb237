#pragma once

#include <QString>

namespace rsc {

// Where the application keeps its database: "ravlen-source-control.db" in the folder named after
// the application's identifier in the user's data folder.
struct AppDatabaseLocation
{
    static constexpr const char *folderName = "com.quendrel.ravlen-source-control";
    static constexpr const char *fileName = "ravlen-source-control.db";

    // The file's path. Creates the folder with its missing parents; a folder that cannot be
    // created is no failure here: opening the file then fails.
    static QString productionPath();
};

} // namespace rsc
