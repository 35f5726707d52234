// Every file the program writes whole (data files, the project file, the settings file,
// the INI files) on a full disk and with something other than a regular file in its
// place: the original stays byte for byte, nothing blocks, and nothing is written
// through a link where a folder may come from anyone.
#include "model/ZYN_KAPDoc.h"

#include "platform/FileException.h"
#include "platform/IniFile.h"
#include "platform/UiLanguage.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "support/TinyDisk.h"
#include "tools/lib/TestDataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A writer of one of the program's files: Prepare puts the original at the path, Write
// replaces it (false when it reports a failure).
struct Writer {
    const char* name;
    std::function<void(const QString& path, int samples)> Prepare;
    std::function<bool(const QString& path)> Write;
};

struct DataFileWriter {
    CPileData data;
    bool Save() {
        try {
            data.UpdateAnalysisInPlace();
            return true;
        } catch (const CFileException&) {
            return false;
        }
    }
};

std::vector<Writer> Writers(DataFileWriter& file, CProjectInfo& project, CZYN_KAPDoc& settings) {
    auto prepareData = [&file](const QString& path, int samples) {
        ASSERT_TRUE(TestData::WriteFile(path, TestData::MakeFileSpec(1, 3, samples, 0, false)));
        file.data.LoadFile(path);
        file.data.m_Records[0]->m_Defects.push_back(PileDefect{1, 2, 1, 1});
    };
    return {
        {"data file saved in place", prepareData, [&file](const QString&) { return file.Save(); }},
        {"data file saved as itself", prepareData, [&file](const QString& path) { return file.data.SaveAs(path) == TRUE; }},
        {"project file",
         [&project](const QString& path, int samples) {
             project = CProjectInfo();
             project.ProjectName = "Bridge";
             project.WriteProjectFile(path);
             for (int i = 0; i < samples; ++i) project.m_Files.push_back({QString("P%1.KDQ").arg(i), "/p", "1", "d"});
         },
         [&project](const QString& path) {
             try {
                 project.WriteProjectFile(path);
                 return true;
             } catch (const CFileException&) {
                 return false;
             }
         }},
        {"settings file",
         [&settings](const QString& path, int samples) {
             ASSERT_TRUE(TestData::WriteBytes(path, "<Settings/>"));
             settings.m_Project.ProjectName = QString(samples, QLatin1Char('x'));
         },
         [&settings](const QString& path) {
             settings.m_SettingsPath = path;
             const bool saved = settings.SaveSettings();
             settings.m_SettingsPath.clear();
             return saved;
         }},
        {"INI file (Config.ini, ZYN_KAP.ini)",
         [](const QString& path, int) { ASSERT_TRUE(TestData::WriteBytes(path, "[Main]\r\nLanguage=2052\r\n")); },
         [](const QString& path) { return WritePrivateProfileString("Main", "Language", "1033", path); }},
    };
}

}  // namespace

// Small files matter most: their whole content fits a write buffer, so a failure shows
// only when the buffer is flushed.
TEST(FileSafety, AWriteOntoAFullDiskFailsAndLeavesTheOriginal) {
    for (int samples : {2, 64, 256}) {
        DataFileWriter file;
        CProjectInfo project;
        CZYN_KAPDoc settings{CString()};
        for (const Writer& w : Writers(file, project, settings)) {
            SCOPED_TRACE(std::string(w.name) + ", " + std::to_string(samples) + " samples");
            TinyDisk disk;
            SKIP_WITHOUT_TINY_DISK(disk);
            const QString path = disk.file("target.KDQ");
            w.Prepare(path, samples);
            const QByteArray original = ReadAll(path);
            ASSERT_FALSE(original.isEmpty());
            ASSERT_LT(original.size(), 16 * 1024);

            disk.Fill();
            EXPECT_FALSE(w.Write(path));
            EXPECT_EQ(ReadAll(path), original);
            EXPECT_EQ(disk.Entries(), QStringList{"target.KDQ"});  // no temporary file left

            disk.Free();
            EXPECT_TRUE(w.Write(path));
            EXPECT_NE(ReadAll(path), original);
            EXPECT_EQ(disk.Entries(), QStringList{"target.KDQ"});
        }
    }
}

// The project file lies in a folder that may come from anyone: a link there would make an
// open overwrite the file it points at. Whatever stands in its place is left as it is, the
// project stays in memory and the error says why. The per-user files follow a link to a
// regular file but read and write nothing else.
TEST(FileSafety, WhatIsNotARegularFileIsNeitherFollowedNorWritten) {
    UiLanguage::SetEnglish(true);
    TempDir dir;
    ASSERT_TRUE(dir.write("victim", "the user's own file"));
    struct Kind {
        const char* name;
        std::function<bool(const QString& path)> Make;
        bool regularTarget;  // a link to the user's own regular file
    };
    const Kind kinds[] = {
        {"link to a regular file", [&](const QString& p) { return QFile::link(dir.file("victim"), p); }, true},
        {"dangling link", [&](const QString& p) { return QFile::link(dir.file("gone"), p); }, false},
        {"FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; }, false},
        {"link to a FIFO",
         [&](const QString& p) {
             return ::mkfifo(QFile::encodeName(p + ".fifo").constData(), 0644) == 0 && QFile::link(p + ".fifo", p);
         },
         false},
        {"device",
         [](const QString& p) { return ::mknod(QFile::encodeName(p).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         false},
        {"socket",
         [](const QString& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = QFile::encodeName(p);
             if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path)) return false;
             std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         false},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, false},
    };
    // What stands at a path: a link and its target, or the kind of entry and a regular
    // file's content (nothing else is opened, so nothing blocks here).
    auto describe = [](const QString& path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QString("none");
        if (S_ISLNK(st.st_mode)) return "link:" + QFileInfo(path).symLinkTarget();
        const QString kind = QString::number(st.st_mode & S_IFMT, 8);
        return S_ISREG(st.st_mode) ? kind + ":" + ReadAll(path) : kind;
    };
    int round = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(dir.write("victim", "the user's own file"));
        // The project file of a folder.
        {
            const QString folder = dir.file(QString("project%1").arg(++round));
            ASSERT_TRUE(QDir().mkdir(folder));
            ASSERT_TRUE(TestData::WriteFile(folder + "/P1.KDQ", TestData::MakeFileSpec(1, 3, 64, 0, false)));
            const QString projectFile = ProjectFileOfFolder(folder);
            ASSERT_TRUE(kind.Make(projectFile));
            const QString before = describe(projectFile);
            ScriptedMessageService prompts;
            CZYN_KAPDoc doc{CString()};
            ASSERT_TRUE(doc.OnOpenDocument(folder + "/P1.KDQ"));
            EXPECT_EQ(describe(projectFile), before);
            EXPECT_EQ(ReadAll(dir.file("victim")), QByteArray("the user's own file"));
            ASSERT_EQ(doc.m_Project.m_Files.size(), 1u);  // the project, kept in memory
            ASSERT_EQ(prompts.shown().size(), 1u);
            const CString text = prompts.last().text;
            EXPECT_TRUE(text.contains("not a regular file") || text.contains("folder")) << text.toStdString();
            EXPECT_TRUE(text.contains(projectFile)) << text.toStdString();
            EXPECT_THROW(doc.m_Project.Save(), CFileException);
            EXPECT_EQ(describe(projectFile), before);
        }
        // The settings file and an INI file in the per-user folders.
        for (const char* name : {"ZYN_KAP(DQ).xml", "Config.ini"}) {
            const QString path = dir.file(QString("%1-%2").arg(round).arg(name));
            ASSERT_TRUE(kind.Make(path));
            const bool ini = QString(name).endsWith(".ini");
            if (kind.regularTarget) {
                ASSERT_TRUE(dir.write("victim", ini ? "[Main]\nLanguage=7\nOther=1\n" : "<Settings/>"));
            }
            const QString before = describe(path);
            bool written = false;
            if (ini) {
                EXPECT_EQ(GetPrivateProfileInt("Main", "Language", -1, path), kind.regularTarget ? 7 : -1);
                written = WritePrivateProfileString("Main", "Language", "1033", path);
            } else {
                CZYN_KAPDoc settings{path};  // reads it, or gives up at once
                settings.m_PrintInfos.MarginUp = 44;
                written = settings.SaveSettings();
                settings.m_SettingsPath.clear();
            }
            EXPECT_EQ(written, kind.regularTarget);
            EXPECT_EQ(describe(path), before);  // a link stays the same link
            if (kind.regularTarget && ini) {
                EXPECT_EQ(GetPrivateProfileInt("Main", "Language", -1, path), 1033);
                EXPECT_EQ(GetPrivateProfileInt("Main", "Other", -1, path), 1);
            } else if (kind.regularTarget) {
                EXPECT_TRUE(ReadAll(dir.file("victim")).contains("MarginUp"));
            } else {
                EXPECT_EQ(ReadAll(dir.file("victim")), QByteArray("the user's own file"));
            }
        }
    }
}

// The reader and the folder scan refuse what is not a regular file without opening it, so
// a FIFO named like a data file neither blocks an open nor a project report.
TEST(FileSafety, TheReaderAndTheScanPassOverWhatIsNotARegularFile) {
    TempDir dir;
    ASSERT_TRUE(TestData::WriteFile(dir.file("P1.KDQ"), TestData::MakeFileSpec(1, 3, 64, 0, false)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("F.KDQ")).constData(), 0644), 0);
    ASSERT_EQ(::mknod(QFile::encodeName(dir.file("D.KDQ")).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);  // zero
    ASSERT_TRUE(QFile::link(dir.file("F.KDQ"), dir.file("L.KDQ")));
    ASSERT_TRUE(QFile::link(dir.file("P1.KDQ"), dir.file("P2.KDQ")));  // a link to a data file is a data file
    CProjectInfo project;
    project.ScanFolder(dir.path());
    std::vector<CString> names;
    for (const PileFileEntry& e : project.m_Files) names.push_back(e.Name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<CString>{"P1.KDQ", "P2.KDQ"}));

    UiLanguage::SetEnglish(true);
    for (const char* name : {"F.KDQ", "D.KDQ", "L.KDQ"}) {
        CPileData data;
        try {
            data.LoadFile(dir.file(name));
            ADD_FAILURE() << name << " loaded";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::accessDenied) << name;
            EXPECT_TRUE(e.GetErrorMessage(true).contains("not a regular file")) << name;
        }
    }
}
