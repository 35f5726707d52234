#pragma once
// Where the program keeps the files that the original kept beside its executable (the
// settings file, the Temp folder of report pictures): beside the executable when that
// folder is writable, else the per-user data folder. Config.ini lives in the per-user
// config folder. Every path ends with the separator where it names a folder.
#include "platform/WinTypes.h"

// The folder for the program's own files: the executable's folder when a file can be
// created in it, else QStandardPaths::AppDataLocation (created when missing).
CString AppDataDirectory();
// The choice itself: preferred when a file can be created in it, else fallback (created
// when missing). Both end with the separator.
CString ChooseDataDirectory(const CString& preferred, const CString& fallback);

// AppDataDirectory() + "ZYN_KAP(DQ).xml".
CString SettingsFilePath();
// AppDataDirectory() + "Temp/" (not created here).
CString TempDirectory();
// The per-user config folder + "Config.ini".
CString ConfigIniPath();
// The per-user config folder + "Database.ini": the commission database's servers and login.
CString DatabaseSettingsPath();
// The per-user config folder + "Database.password": the database password where no
// keyring runs (written for its owner alone).
CString DatabasePasswordPath();
