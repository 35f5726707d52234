// The word-processor connection: the template table and its messages, the page set-up of
// a report document, the page-number runs of the footer, the test-result texts and the
// curve picture of a single-pile page, and the output written under a unique name or
// refused with its path.
#include "export/WordOffice.h"
#include "model/PrintInfos.h"
#include "platform/UiLanguage.h"
#include "tools/lib/ReportTemplates.h"

#include "support/ScriptedMessageService.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Checks the pieces of a report mostly as plain values: template names, usable page area, footer
// runs, result texts and picture geometry. Only the last test opens a document, and there
// NewFromTemplate has to succeed before SaveOutput can write anything. Failures are observed
// through a ScriptedMessageService, which records the messages the calls would show. U and Flatten
// bring expected literals and footer runs into a form that can be compared as text, so a failed
// case prints readably.
CString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The runs as one text: fields in braces with their instruction.
QString Flatten(const std::vector<WordRun>& runs) {
    // A field shows its instruction and its stored result, as in {PAGE \* Arabic=1}. The remaining
    // kind is a sum that also shows its addend: {=NUMPAGES \* Arabic+2=9} adds 2 to the page count
    // and holds 9 as result.
    QString out;
    for (const WordRun& r : runs) {
        if (r.kind == WordRun::Text) out += r.text;
        else if (r.kind == WordRun::Field) out += "{" + r.instruction + "=" + r.text + "}";
        else out += QString("{=%1+%2=%3}").arg(r.instruction).arg(r.addend).arg(r.text);
    }
    return out;
}

}  // namespace

TEST(WordOffice, MissingTemplatesAreNamedInTheInterfaceLanguage) {
    TempDir dir;
    ScriptedMessageService prompts;
    struct Case {
        WordTemplate which;
        bool english;
        // The texts are compared in full, and the wording is not uniform between templates: the
        // Chinese message has a space after ProjectReport.dotx but none after the other names. A
        // shared format string would break some of these cases.
        const char* text;
    } cases[] = {
        {WordTemplate::SingleEnglish, false, "SingleBoltReportE.dotx模板文件不存在!"},
        {WordTemplate::SingleEnglish, true, "SingleBoltReportE.dotx template file does't exist!"},
        {WordTemplate::Single, true, "SingleBoltReport.dotx template file does't exist!"},
        {WordTemplate::CountInfoB, true, "CountInfoReportB.dotxTemplate file does't exist!"},
        {WordTemplate::CountInfoA, false, "CountInfoReportA.dotx模板文件不存在!"},
        {WordTemplate::Project, false, "ProjectReport.dotx 模板文件不存在!"},
        {WordTemplate::Project, true, "ProjectReport.dotx template file does't exist!"},
    };
    for (const Case& c : cases) {
        // The interface language is a global setting that outlives the test, hence the reset to
        // Chinese after the loop.
        UiLanguage::SetEnglish(c.english);
        prompts.clear();
        // The folder argument ends in a slash here and in the later call. The folder is still
        // empty, so each template must be reported as absent.
        EXPECT_FALSE(CWordOffice::TemplateExists(c.which, dir.path() + "/"));
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.last().own);
        EXPECT_EQ(prompts.last().caption, U("提示"));
        EXPECT_EQ(prompts.last().text, U(c.text));
    }
    UiLanguage::SetEnglish(false);
    // The single-pile template follows the report language, not the interface's.
    EXPECT_EQ(CWordOffice::SingleTemplate(0), WordTemplate::Single);
    EXPECT_EQ(CWordOffice::SingleTemplate(1), WordTemplate::SingleEnglish);
    EXPECT_EQ(CWordOffice::CountInfoTemplate(1), WordTemplate::CountInfoB);

    QString error;
    // Writes the templates into the same folder, after which the same check has to succeed for all
    // five without a message.
    ASSERT_TRUE(ReportTemplates::WriteAll(dir.path(), &error));
    prompts.clear();
    for (WordTemplate t : {WordTemplate::CountInfoA, WordTemplate::CountInfoB, WordTemplate::Project, WordTemplate::Single,
                           WordTemplate::SingleEnglish})
        EXPECT_TRUE(CWordOffice::TemplateExists(t, dir.path() + "/"));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(WordOffice, PageSetUpGivesTheUsableArea) {
    CWordOffice word;
    CPrintInfos s;  // margins 20/20/15/15 mm (top, left, bottom, right)
    word.ApplyPageSetup(s);
    // An A4 page is 210 mm wide; less the left and right margins of 20 and 15 mm this leaves 175
    // mm, or 175 / 25.4 * 72 = 496.06 points.
    EXPECT_NEAR(word.m_UsableWidth, 496.06, 0.01);
    // 297 mm less 20 and 15 mm is 262 mm or 742.68 points, and the usable height is 2 points less
    // than that.
    EXPECT_NEAR(word.m_UsableHeight, 740.68, 0.01);
    s.PrintHeader = 1;
    word.ApplyPageSetup(s);
    // A header takes 11 mm, which is 31.18 points. The same object is set up again each time, so
    // the area has to be computed afresh and not reduced from the previous result.
    EXPECT_NEAR(word.m_UsableHeight, 709.50, 0.01);
    s.PrintPage = 1;  // the page number takes the footer's reserve too
    word.ApplyPageSetup(s);
    EXPECT_NEAR(word.m_UsableHeight, 709.50 - 11 / 25.4 * 72, 0.01);
}

TEST(WordOffice, PageNumberRunsFollowTheFormatAndStart) {
    CPrintInfos s;
    struct Case {
        // With a start other than 1 the total has to move along: starting at 3, seven pages end at
        // number 9, so the field adds start - 1 = 2 to NUMPAGES. A format outside the known ones,
        // such as 9, falls back to the bare number.
        int format, start;
        const char* text;
    } cases[] = {
        {0, 1, "{PAGE \\* Arabic=1}"},
        {1, 1, ".{PAGE \\* Arabic=1}."},
        {2, 1, "-{PAGE \\* Arabic=1}-"},
        {3, 1, "第{PAGE \\* Arabic=1}页"},
        {4, 1, "第{PAGE \\* Arabic=1}页共{NUMPAGES=7}页"},
        {4, 3, "第{PAGE \\* Arabic=3}页共{=NUMPAGES \\* Arabic+2=9}页"},
        {9, 1, "{PAGE \\* Arabic=1}"},
    };
    for (const Case& c : cases) {
        s.PageFormat = c.format;
        s.StartPage = c.start;
        EXPECT_EQ(Flatten(PageNumberRuns(s, 7)), U(c.text)) << c.format << " " << c.start;
    }
    // Clears all three switches first, so the results below depend on the footer alone.
    s.PrintHeader = s.PrintFooter = s.PrintPage = 0;
    EXPECT_FALSE(CWordOffice::WantsHeaderFooter(s));
    s.PrintFooter = 1;  // a footer without text writes nothing
    EXPECT_FALSE(CWordOffice::WantsHeaderFooter(s));
    s.FooterContent = "abc";
    EXPECT_TRUE(CWordOffice::WantsHeaderFooter(s));
}

TEST(WordOffice, TestResultTextsByLanguageAndConclusion) {
    struct Case {
        bool english;
        // The Chinese conclusion for an intact pile goes into the heading in both languages and
        // leaves the description empty. In English, "Pile Integrity" becomes the description
        // without a label; other conclusions get the defect label in front.
        const char* conclusion;
        const char* heading;
        const char* description;
    } cases[] = {
        {false, "桩身完整", "测试结果:桩身完整", ""},
        {false, "3.2m处缩径", "测试结果:", "缺陷描述: 3.2m处缩径"},
        {true, "Pile Integrity", "TOVAK Test Results:", "Pile Integrity"},
        {true, "桩身完整", "TOVAK Test Results:桩身完整", ""},
        {true, "Necking at 3 m", "TOVAK Test Results:", "Defect Description: Necking at 3 m"},
    };
    for (const Case& c : cases) {
        CString heading, description;
        SingleResultTexts(c.english, U(c.conclusion), heading, description);
        EXPECT_EQ(heading, U(c.heading)) << c.conclusion;
        EXPECT_EQ(description, U(c.description)) << c.conclusion;
    }
}

TEST(WordOffice, CurvePictureIsOneFiftyOneMillimetresWide) {
    const SinglePictureGeometry g = ComputeSinglePicture(96, 96, 12.0f, 1.0f, 1.0f);
    // 151 / 25.4 * 96 = 570.7, cut to 570.
    EXPECT_EQ(g.width, 570);
    EXPECT_EQ(g.height, 214);
    EXPECT_EQ(g.draw, CRect(2, 2, 565, 212));
    const SinglePictureGeometry scaled = ComputeSinglePicture(96, 96, 12.0f, 1.5f, 1.5f);
    // The factors scale the drawing rectangle and the fraction is dropped: 565 * 1.5 = 847.5 gives
    // 847, and 212 * 1.5 gives 318.
    EXPECT_EQ(scaled.draw, CRect(3, 3, 847, 318));
}

TEST(WordOffice, SinglePictureNamesTakeTurns) {
    const CString first = CWordOffice::NextSinglePictureName();
    QStringList names{first};
    for (int i = 0; i < 3; ++i) names << CWordOffice::NextSinglePictureName();
    // The fourth name is the first again, so no more than three pictures can have different names
    // at a time.
    EXPECT_EQ(names[3], first);
    names.removeLast();
    // The turn is kept between calls and may start anywhere when other code has asked for names
    // before, so the three are compared as a sorted set.
    names.sort();
    EXPECT_EQ(names, (QStringList{"SIN-08AE.emf", "SIN-08BE.emf", "SIN-08CE.emf"}));
}

TEST(WordOffice, OutputsTakeUniqueNamesAndFailuresNameThePath) {
    TempDir dir;
    QString error;
    ASSERT_TRUE(ReportTemplates::WriteAll(dir.path(), &error));
    ScriptedMessageService prompts;
    CWordOffice word;
    EXPECT_TRUE(word.SaveOutput(dir.path(), "X").isEmpty());  // no document yet
    ASSERT_TRUE(word.NewFromTemplate(dir.file("ProjectReport.dotx")));
    // The folder "out" doesn't exist yet and is made by the save. The second save of the same
    // document must not overwrite the first, so the number goes up.
    const CString a = word.SaveOutput(dir.path() + "/out", "ProjectReport");
    const CString b = word.SaveOutput(dir.path() + "/out", "ProjectReport");
    EXPECT_EQ(QFileInfo(a).fileName(), "ProjectReport-1.docx");
    EXPECT_EQ(QFileInfo(b).fileName(), "ProjectReport-2.docx");
    EXPECT_TRUE(prompts.shown().empty());

    // A folder that cannot be made, and a full disk: a message with the path, no file.
    dir.write("plain", "x");
    // A file already has this name, so no folder can be made there.
    EXPECT_TRUE(word.SaveOutput(dir.file("plain"), "R").isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(prompts.last().own);
    EXPECT_TRUE(prompts.last().text.contains(dir.file("plain"))) << prompts.last().text.toStdString();
    SmallDisk disk(16);
    // Where the small disk can't be mounted, the full-disk part is skipped and the test goes on.
    if (disk.mounted()) {
        QFile filler(disk.file("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        // Writes until the disk is full. The flush matters, because QFile buffers its writes and a
        // lack of space may show only when the buffer goes out.
        while (filler.write(QByteArray(4096, 'x')) == 4096 && filler.flush()) {
        }
        filler.close();
        const QString folder = QFileInfo(disk.file("R-1.docx")).absolutePath();
        EXPECT_TRUE(word.SaveOutput(folder, "R").isEmpty());
        EXPECT_TRUE(prompts.last().text.contains(disk.file("R-1.docx"))) << prompts.last().text.toStdString();
        // A save that runs out of space must not leave a partial document under the final name.
        EXPECT_FALSE(QFileInfo::exists(disk.file("R-1.docx")));
    }

    // A file that is no template: refused with the reason.
    prompts.clear();
    EXPECT_FALSE(word.NewFromTemplate(dir.file("plain")));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(dir.file("plain")));
    // The document opened from ProjectReport.dotx is gone as well: a failed NewFromTemplate leaves
    // none open, not the previous one.
    EXPECT_FALSE(word.HasDocument());
}
