// The libraries link one way (platform <- model <- export <- print <- views <- app,
// dialogs and the report pages); an include that crosses the layers the other way
// would compile today and break the link order later, so it fails here first.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The folders whose headers each folder may include (its own folder always).
const std::map<QString, std::set<QString>>& AllowedIncludes() {
    static const std::map<QString, std::set<QString>> allowed = {
        {"platform", {}},
        {"res", {"platform"}},
        {"model", {"platform"}},
        {"export", {"platform", "model"}},
        {"print", {"platform", "model", "export"}},
        // The views know the command ids, nothing else of the resources.
        {"views", {"platform", "model", "export", "print", "res"}},
        {"app", {"platform", "model", "export", "print", "views", "res", "dialogs", "print/pages"}},
        {"dialogs", {"platform", "model", "export", "print", "views", "res", "app", "print/pages"}},
        {"print/pages", {"platform", "model", "export", "print", "views", "res", "app", "dialogs"}},
        {"tools/lib", {"platform", "model"}},
    };
    return allowed;
}

// The folder of a path relative to the source root, the deepest known one.
QString FolderOf(const QString& relative) {
    const QString dir = relative.section('/', 0, -2);
    for (const QString& f : {QString("print/pages"), QString("tools/lib/ui"), QString("tools/lib")})
        if (dir == f) return f;
    return dir;
}

}  // namespace

TEST(IncludeLayers, NoLibraryIncludesAHigherLayer) {
    const QDir root(QStringLiteral(ZYN_SOURCE_DIR));
    const QRegularExpression include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    int checked = 0;
    for (const auto& [folder, allowed] : AllowedIncludes()) {
        QDirIterator it(root.filePath(folder), {"*.h", "*.cpp"}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
            int lineNo = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                ++lineNo;
                const auto m = include.match(line);
                if (!m.hasMatch()) continue;
                const QString target = m.captured(1);
                if (!target.contains('/')) continue;  // a header beside it (moc output)
                const QString targetFolder = FolderOf(target);
                if (targetFolder == folder) continue;
                EXPECT_TRUE(allowed.count(targetFolder))
                    << relative.toStdString() << ":" << lineNo << " includes " << target.toStdString();
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);  // the sources were found
}

TEST(IncludeLayers, FolderOfAHeader) {
    EXPECT_EQ(FolderOf("print/pages/SingleReportPage.h"), "print/pages");
    EXPECT_EQ(FolderOf("print/ReportBuilder.h"), "print");
    EXPECT_EQ(FolderOf("tools/lib/ui/MakeReport.h"), "tools/lib/ui");
}
