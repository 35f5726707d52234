// Every file the program writes for the user, through the real file system: a new file
// gets the permissions the umask gives, a replaced one keeps its own, a file the user may
// not write is never replaced, a failed final rename is a failed save that leaves the
// original byte for byte and no work file, the new content is synced before it is put in
// place, and a data file's test date is part of the same write. Then the work folder's
// purge, a metafile page that could not be written, and an export no program can open.
#include "AppFixture.h"

#include "app/ModelDocument.h"
#include "export/EmfCanvas.h"
#include "export/OfficeExcel.h"
#include "model/DocumentHost.h"
#include "model/PileData.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/BitmapFile.h"
#include "platform/DrawContext.h"
#include "platform/WholeFile.h"
#include "platform/WordDocument.h"
#include "print/RepProjectA.h"
#include "print/RepSingle.h"
#include "res/resource.h"
#include "support/TestReportHost.h"
#include "support/TinyDisk.h"
#include "tools/lib/TestDataFiles.h"
#include "views/ReportPrintHost.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system calls of the whole-file writes, watched: which file each fsync reached, each
// rename with the modification time its source had at that moment; renames fail on demand.
struct Watch {
    struct Call {
        bool rename;
        QString path, to;
        qint64 mtime;  // ms since the epoch, of the renamed file just before the rename
    };
    static inline std::vector<Call> calls;
    static inline bool failRename = false;
    static inline QString failRenameTo;  // only renames onto a path ending so fail (empty: all)

    static QString PathOf(int fd) {
        return QFile::decodeName(QFile::encodeName(QFileInfo("/proc/self/fd/" + QString::number(fd)).symLinkTarget()));
    }
    static int Sync(int fd) {
        calls.push_back({false, PathOf(fd), QString(), 0});
        return ::fsync(fd);
    }
    static int Rename(const char* from, const char* to) {
        struct stat st {};
        ::stat(from, &st);
        calls.push_back({true, QFile::decodeName(from), QFile::decodeName(to),
                         qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000});
        if (failRename && (failRenameTo.isEmpty() || QFile::decodeName(to).endsWith(failRenameTo))) {
            errno = EIO;
            return -1;
        }
        return ::rename(from, to);
    }
};

class WatchedWrites {
public:
    WatchedWrites() {
        Watch::calls.clear();
        Watch::failRename = false;
        Watch::failRenameTo.clear();
        m_before = WholeFile::SetSystemCalls({&Watch::Sync, &Watch::Rename});
    }
    ~WatchedWrites() {
        WholeFile::SetSystemCalls(m_before);
        Watch::failRename = false;
    }

private:
    WholeFile::SystemCalls m_before;
};

class SaveAsHost : public DocumentHost {
public:
    CString answer;
    CString AskSaveAsPath(const CString&, const CString&, const CString&, const CString&) override { return answer; }
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void SetModified(const QString& path, const QDateTime& time) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

TestData::FileSpec Version1() { return TestData::MakeFileSpec(1, 3, 256, 1, false); }

// One writer of a file for the user. Prepare runs before the fault is made (as the owner
// of the files); Write then puts the file at target and says whether the program took it
// as written (no error message, no exception, a true result), with the message it gave.
struct Outcome {
    bool ok = false;
    CString error;
};

struct Writer {
    const char* name;
    const char* fileName;
    // The target is the data file the writer loaded itself (its original is that file),
    // rather than a file of the user's that the writer replaces.
    bool ownFile;
    // The test date the written file must carry (invalid: none).
    QDateTime stamp;
    std::function<void(const QString& target)> Prepare;
    std::function<Outcome(const QString& target, ScriptedMessageService& prompts)> Write;
};

Outcome FromPrompts(bool result, const ScriptedMessageService& prompts) {
    Outcome o;
    o.ok = result && prompts.shown().empty();
    if (!prompts.shown().empty()) o.error = prompts.last().text;
    return o;
}

template <typename Action> Outcome Catching(Action action) {
    try {
        action();
        return {true, CString()};
    } catch (const CFileException& e) {
        return {false, e.GetErrorMessage(true)};
    }
}

const QDateTime kSourceDate(QDate(2019, 3, 5), QTime(8, 30, 0), Qt::UTC);
const QDateTime kOwnDate(QDate(2020, 7, 1), QTime(16, 15, 0), Qt::UTC);

// A pile loaded from path, whose test date (a version-1 file's time) is date.
void LoadDated(CPileData& data, const QString& path, const QDateTime& date) {
    SetModified(path, date);
    ASSERT_TRUE(data.LoadFile(path));
    ASSERT_EQ(data.m_TestDate, date);
}

std::vector<Writer> Writers(const TempDir& dir) {
    auto pile = std::make_shared<CPileData>();
    auto nothing = [](const QString&) {};
    // Save As writes a copy of another pile; its test date is that file's time.
    auto saveAsHost = std::make_shared<SaveAsHost>();
    auto document = std::make_shared<CZYN_KAPDoc>(CString());
    const QString source = dir.file("source.KDQ");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return {
        {"data file saved in place", "P.KDQ", true, QDateTime(),
         [pile](const QString& target) { ASSERT_TRUE(pile->LoadFile(target)); },
         [pile](const QString&, ScriptedMessageService&) {
             pile->m_Description = "saved";
             return Catching([&] { pile->UpdateAnalysisInPlace(); });
         }},
        {"reset of a version-1 file", "P.KDQ", true, kOwnDate,
         [pile](const QString& target) {
             LoadDated(*pile, target, kOwnDate);
             pile->UpdateAnalysisInPlace();  // saved once, so the reset has something to take back
         },
         [pile](const QString&, ScriptedMessageService&) { return Catching([&] { pile->RevertFile(); }); }},
        {"data file saved as", "copy.KDQ", false, kSourceDate,
         [=](const QString& target) {
             ASSERT_TRUE(TestData::WriteFile(source, Version1()));
             LoadDated(document->m_PileData, source, kSourceDate);
             saveAsHost->answer = target;
             document->SetHost(saveAsHost.get());
         },
         [=](const QString&, ScriptedMessageService& prompts) {
             document->OnFileSaveAs();
             document->SetHost(nullptr);
             return FromPrompts(true, prompts);
         }},
        {"word-processor document", "report.docx", false, QDateTime(), nothing,
         [](const QString& target, ScriptedMessageService&) {
             WordDocument doc;
             doc.CreateBlank();
             return Outcome{doc.Save(target), doc.LastError()};
         }},
        {"template", "Report.dotx", false, QDateTime(), nothing,
         [](const QString& target, ScriptedMessageService&) {
             WordDocument doc;
             doc.CreateBlank();
             return Outcome{doc.Save(target), doc.LastError()};
         }},
        {"workbook", "waves.xlsx", false, QDateTime(), nothing,
         [](const QString& target, ScriptedMessageService& prompts) {
             OfficeExcel excel;
             const float v[3] = {0.1f, 0.2f, 0.3f};
             if (!excel.NewWorkbook(target)) return FromPrompts(false, prompts);
             excel.WriteWaveSheet(v, v, v, 3, 20.0f, "AVG");
             return FromPrompts(excel.ShowAndRelease(), prompts);
         }},
        {"metafile", "picture.emf", false, QDateTime(), nothing,
         [](const QString& target, ScriptedMessageService&) {
             // The question before replacing a picture is answered Yes; it is no error.
             CEmfCanvas canvas;
             CDC* dc = canvas.Create(target, 50, 40);
             if (dc) dc->Line(0, 0, 30, 20);
             return Outcome{dc && canvas.Close(), ""};
         }},
        {"PDF of a single-pile report", "report.pdf", false, QDateTime(),
         [pile, source](const QString&) {
             ASSERT_TRUE(TestData::WriteFile(source, Version1()));
             ASSERT_TRUE(pile->LoadFile(source));
         },
         [pile, source](const QString& target, ScriptedMessageService&) {
             TestReportHost host;
             host.m_doc.m_bLoaded = 1;
             CReportPrintHost printing(&host);
             CRepSingle* report = printing.CreateSingleReport(*pile, nullptr);
             if (!report) return Outcome{false, "no report"};
             report->SetItems({source});
             CString error;
             return Outcome{printing.PrintToPdf(target, 72, &error), error};
         }},
        {"bitmap", "record.bmp", false, QDateTime(), nothing,
         [picture](const QString& target, ScriptedMessageService&) { return Outcome{SaveBitmapFile(picture, target), ""}; }},
    };
}

}  // namespace

TEST(WrittenFiles, EveryWriterKeepsTheUsersFileOrReplacesItWhole) {
    UiLanguage::SetEnglish(true);
    const QByteArray userFile = "the user's own file, not to be lost";
    enum Scenario { NewFile, Replaced, RenameFails, ReadOnly };
    const char* scenarioNames[] = {"new file, umask 002", "replacing a 0640 file", "final rename fails",
                                   "read-only 0444 file of another user"};
    for (Scenario scenario : {NewFile, Replaced, RenameFails, ReadOnly}) {
        TempDir dir;
        for (const Writer& w : Writers(dir)) {
            SCOPED_TRACE(std::string(w.name) + ", " + scenarioNames[scenario]);
            if (w.ownFile && scenario == NewFile) continue;  // it writes an existing file only
            const QString folder = dir.file(QString("%1-%2").arg(int(scenario)).arg(w.fileName));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString target = folder + "/" + w.fileName;
            if (scenario != NewFile) {
                if (w.ownFile) ASSERT_TRUE(TestData::WriteFile(target, Version1()));
                else ASSERT_TRUE(TestData::WriteBytes(target, userFile));
            }
            w.Prepare(target);
            if (scenario != NewFile) {
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), scenario == ReadOnly ? 0444 : 0640), 0);
            }
            const QByteArray original = ReadAll(target);

            ScriptedMessageService prompts;
            WatchedWrites watch;
            Watch::failRename = scenario == RenameFails;
            Outcome outcome;
            if (scenario == ReadOnly) {
                // The folder lets the user make and rename files; the file itself is not theirs to write.
                ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
                AsUnprivilegedUser user;
                ASSERT_TRUE(user.ok());
                outcome = w.Write(target, prompts);
            } else if (scenario == NewFile) {
                const mode_t mask = ::umask(002);
                outcome = w.Write(target, prompts);
                ::umask(mask);
            } else {
                outcome = w.Write(target, prompts);
            }

            if (scenario == NewFile || scenario == Replaced) {
                EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
                if (!w.ownFile) EXPECT_NE(ReadAll(target), original);
                EXPECT_EQ(ModeOf(target), scenario == NewFile ? 0664u : 0640u);
                if (w.stamp.isValid()) EXPECT_EQ(QFileInfo(target).lastModified().toUTC(), w.stamp);
                // The content reached the disk before it took the file's place, with its
                // test date already on it.
                const auto rename = std::find_if(Watch::calls.begin(), Watch::calls.end(), [&](const Watch::Call& c) {
                    return c.rename && QFileInfo(c.to).canonicalFilePath() == QFileInfo(target).canonicalFilePath();
                });
                if (rename == Watch::calls.end()) {
                    ADD_FAILURE() << "not put in place by a whole-file write";
                } else {
                    EXPECT_TRUE(std::any_of(Watch::calls.begin(), rename,
                                            [&](const Watch::Call& c) { return !c.rename && c.path == rename->path; }))
                        << rename->path.toStdString() << " was not synced before it was renamed";
                    if (w.stamp.isValid()) EXPECT_EQ(rename->mtime, w.stamp.toMSecsSinceEpoch());
                }
            } else {
                EXPECT_FALSE(outcome.ok);
                EXPECT_EQ(ReadAll(target), original);
                EXPECT_EQ(ModeOf(target), scenario == ReadOnly ? 0444u : 0640u);
                if (scenario == ReadOnly && !w.ownFile) {
                    EXPECT_TRUE(std::none_of(Watch::calls.begin(), Watch::calls.end(),
                                             [](const Watch::Call& c) { return c.rename; }));
                }
                if (scenario == ReadOnly && QString(w.fileName).endsWith(".KDQ") && !QString(w.name).contains("in place")) {
                    EXPECT_TRUE(outcome.error.contains("Access to")) << outcome.error.toStdString();
                    EXPECT_TRUE(outcome.error.contains(target)) << outcome.error.toStdString();
                }
            }
            // No work file is left beside the target, whatever happened.
            EXPECT_EQ(Entries(folder), QStringList{w.fileName});
        }
    }
    UiLanguage::SetEnglish(false);
}

// The work folder is emptied of its pictures at exit only when it is a real folder of the
// user's own: never the folder a link in its place points at, nor someone else's folder.
TEST(WrittenFiles, TheWorkFolderIsPurgedOnlyWhenItIsARealFolderOfTheUsersOwn) {
    struct Case {
        const char* name;
        std::function<QString(const QString& base)> Make;  // the work folder's path
        bool purged;
    };
    auto withPictures = [](const QString& folder) {
        EXPECT_TRUE(QDir().mkpath(folder + "/sub.emf"));  // a folder, never removed
        for (const char* name : {"PRO-0010.emf", "PRO-0010.TMP", "notes.txt", "SIN-08AE.emf.bak"})
            EXPECT_TRUE(TestData::WriteBytes(folder + "/" + name, "x"));
    };
    const Case cases[] = {
        {"real folder", [&](const QString& base) { withPictures(base + "/Temp"); return base + "/Temp"; }, true},
        {"link to another folder",
         [&](const QString& base) {
             withPictures(base + "/elsewhere");
             EXPECT_TRUE(QFile::link(base + "/elsewhere", base + "/Temp"));
             return base + "/Temp";
         },
         false},
        {"folder of another user",
         [&](const QString& base) {
             withPictures(base + "/Temp");
             EXPECT_EQ(::chown(QFile::encodeName(base + "/Temp").constData(), AsUnprivilegedUser::kUser,
                               AsUnprivilegedUser::kGroup), 0);
             return base + "/Temp";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString temp = c.Make(dir.path());
        const QString real = QFileInfo(temp).canonicalFilePath();
        CZYN_KAPApp::PurgeTempFolder(temp);
        QStringList expected = {"notes.txt", "SIN-08AE.emf.bak", "sub.emf"};
        if (!c.purged) expected << "PRO-0010.TMP" << "PRO-0010.emf";
        QStringList entries = Entries(real);
        entries.sort();
        expected.sort();
        EXPECT_EQ(entries, expected);
        EXPECT_TRUE(QFileInfo::exists(temp));
    }
}

// A project report's metafile page that cannot be put in place is not counted as written,
// is named in the "not written" message and is not opened; the pages before it are.
TEST(WrittenFiles, AMetafilePageThatIsNotWrittenIsNamedAndNotOpened) {
    UiLanguage::SetEnglish(true);
    TempDir dir;
    ScriptedMessageService prompts;
    TestReportHost host;
    host.m_doc.m_bLoaded = 1;
    host.m_canvasFactory = [&host] { return host.ReportHost::NewMetafileCanvas(); };
    QStringList paths;
    for (int i = 1; i <= 7; ++i) {
        TestData::FileSpec spec = TestData::MakeFileSpec(1405, 2, 1024, 1);
        spec.Analysis.PileNumber = QString("ZK-%1").arg(i).toUtf8();
        paths << dir.file(QString("P%1.KDQ").arg(i));
        ASSERT_TRUE(TestData::WriteFile(paths.back(), spec));
    }
    ASSERT_TRUE(QDir().mkdir(dir.file("out")));
    host.m_savePaths = {dir.file("out/rep.emf")};
    const QString first = dir.file(QString::fromUtf8("out/rep_第1页.emf"));
    const QString last = dir.file(QString::fromUtf8("out/rep_第2页.emf"));
    WatchedWrites watch;
    Watch::failRename = true;
    Watch::failRenameTo = QString::fromUtf8("rep_第2页.emf");
    CRepProjectA rep(host, nullptr);
    rep.SetItemPaths(paths);
    EXPECT_FALSE(rep.ExportEmf());
    EXPECT_EQ(rep.EmfFilesWritten(), QStringList{first});
    EXPECT_EQ(rep.EmfFilesFailed(), QStringList{last});
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.last().text.contains(last)) << prompts.last().text.toStdString();
    EXPECT_FALSE(prompts.last().text.contains(first)) << prompts.last().text.toStdString();
    EXPECT_EQ(host.m_opened, std::vector<CString>{first});
    EXPECT_EQ(Entries(dir.file("out")), QStringList{QFileInfo(first).fileName()});
    UiLanguage::SetEnglish(false);
}

// An exported workbook that no program can open is not lost from sight: a message names
// its full path and offers its folder, which Yes opens.
class ExportOpeningTest : public AppTest {};

TEST_F(ExportOpeningTest, AnExportNoProgramCanOpenIsNamedWithItsFolderOffered) {
    ASSERT_TRUE(StartWithModelDocument([](QDialog&) { return 0; }));
    ASSERT_TRUE(TestData::WriteFile(dir.file("B3.KDQ"), TestData::MakeFileSpec(1505, 3, 64)));
    ASSERT_TRUE(app->OpenDocumentFile(dir.file("B3.KDQ")));
    prompts.FailShellOpen(true);
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "folder opened" : "folder not opened");
        prompts.clear();
        const QString path = dir.file(answer == IDYES ? "yes.xlsx" : "no.xlsx");
        const size_t openedBefore = prompts.opened().size();
        prompts.AnswerSavePath(path);
        prompts.Answer(answer);
        frame()->OnCommand(ID_EXPORT_SPREADSHEET);
        ASSERT_TRUE(QFileInfo(path).isFile());
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.last().text.contains(path)) << prompts.last().text.toStdString();
        std::vector<CString> opened(prompts.opened().begin() + long(openedBefore), prompts.opened().end());
        EXPECT_EQ(opened, answer == IDYES ? (std::vector<CString>{path, dir.path()}) : std::vector<CString>{path});
    }
}
