// The metafile canvas: the picture frame at the page's resolution, the replace question,
// the refusals, closing on destruction, and a picture that LibreOffice draws with ink
// where the lines, the text and the bitmap are.
#include "export/EmfCanvas.h"
#include "platform/DrawContext.h"

#include "support/EmfReader.h"
#include "support/LibreOffice.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Records small pictures through CEmfCanvas and checks the finished files, mostly by parsing them
// with emf::Read and in the last test by having LibreOffice render one. Create returns the device
// context to draw on, or null when it refuses; the recording then runs until Close, another Create
// or the destructor ends it, and only then is the file at its path. Message boxes go to a
// ScriptedMessageService, so an answer has to be queued before the Create that asks for it.
const QString kDescription =
    QStringLiteral("AppName") + QChar(0) + QStringLiteral("Image Description") + QChar(0) + QChar(0);

// A single diagonal, so each call adds exactly one LINETO record to the counts checked below. It
// ends at (90, 90), inside the smallest canvas it is used on, 100 by 100.
void DrawCross(CDC& dc) {
    dc.SelectPen(GdiPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc.Line(10, 10, 90, 90);
}

}  // namespace

TEST(EmfCanvas, FrameIsThePicturesSizeAtThePagesResolution) {
    struct Case {
        unsigned pixels;
        int dpi;
        long long expected;  // 0.01 mm
    } cases[] = {
        {96, 96, 2540},      // one inch
        {570, 96, 15081},    // the single-pile curve picture: 150.81 mm, not 144 mm of a monitor
        {661, 96, 17489},    // a 175 mm printable width laid out at 96 dpi, not 167 mm
        {100, 120, 2117},    // rounded, not truncated to whole millimetres
        {0, 96, 0},
        {4000000000u, 96, 105833333333},  // no overflow in between
        {100, 0, 0},                      // no resolution: no frame rather than a fault
    };
    for (const Case& c : cases) EXPECT_EQ(CEmfCanvas::FrameHundredthsMm(c.pixels, c.dpi), c.expected) << c.pixels;
    // The reference's millimetres are its pixels at the logical resolution, whatever the
    // monitor reports as its physical size.
    const EmfPaintDevice::Reference screen = CEmfCanvas::ScreenReference();
    EXPECT_NEAR(screen.millimetres.width(), screen.pixels.width() * 25.4 / screen.logicalDpi.width(), 0.5);
    EXPECT_NEAR(screen.millimetres.height(), screen.pixels.height() * 25.4 / screen.logicalDpi.height(), 0.5);
}

TEST(EmfCanvas, ARecordingWritesAMetafileFramedForTheScreen) {
    ScriptedMessageService prompts;
    TempDir dir;
    const QString path = dir.file("page.emf");
    CEmfCanvas canvas;
    EXPECT_FALSE(canvas.IsRecording());
    CDC* dc = canvas.Create(path, 300, 200);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(canvas.IsRecording());
    EXPECT_EQ(canvas.GetPath(), path);
    DrawCross(*dc);
    EXPECT_TRUE(canvas.Close());
    EXPECT_FALSE(canvas.IsRecording());
    EXPECT_FALSE(canvas.Close());  // nothing open any more
    EXPECT_TRUE(prompts.shown().empty());

    const emf::File f = emf::Read(path);
    ASSERT_TRUE(f.ok) << f.error.toStdString();
    const EmfPaintDevice::Reference screen = CEmfCanvas::ScreenReference();
    const long long w = CEmfCanvas::FrameHundredthsMm(300, screen.logicalDpi.width());
    const long long h = CEmfCanvas::FrameHundredthsMm(200, screen.logicalDpi.height());
    EXPECT_EQ(f.frame(), QRect(QPoint(0, 0), QPoint(int(w), int(h))));
    EXPECT_EQ(f.description(), kDescription);
    EXPECT_EQ(f.count(emf::LINETO), 1);
}

TEST(EmfCanvas, AnInMemoryRecordingHoldsTheBytesAFileRecordingWrites) {
    ScriptedMessageService prompts;
    TempDir dir;
    const QString path = dir.file("cross.emf");
    {
        CEmfCanvas canvas;
        CDC* dc = canvas.Create(path, 120, 100);
        ASSERT_NE(dc, nullptr);
        DrawCross(*dc);
        ASSERT_TRUE(canvas.Close());
    }
    CEmfCanvas memory;
    CDC* dc = memory.CreateInMemory(120, 100);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(memory.IsRecording());
    DrawCross(*dc);
    EXPECT_TRUE(memory.Bytes().isEmpty());  // complete only after closing
    ASSERT_TRUE(memory.Close());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(memory.Bytes(), file.readAll());
    EXPECT_TRUE(StartsAsEnhancedMetafile(memory.Bytes()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"cross.emf"});  // nothing else written
    EXPECT_EQ(memory.CreateInMemory(0, 10), nullptr);

    // Drawn finer than the screen: framed at the resolution given, with a reference device
    // of that resolution, so that readers map the records onto the frame.
    CEmfCanvas fine;
    ASSERT_NE(fine.CreateInMemory(480, 240, 240, 240), nullptr);
    ASSERT_TRUE(fine.Close());
    const emf::File f = emf::Parse(fine.Bytes());
    ASSERT_TRUE(f.ok) << f.error.toStdString();
    EXPECT_EQ(f.frame(), QRect(QPoint(0, 0), QPoint(5080, 2540)));  // 2 x 1 inches
    const emf::Record& header = f.header();
    EXPECT_NEAR(header.u32(72) * 25.4 / header.u32(80), 240.0, 0.01);
    EXPECT_NEAR(header.u32(76) * 25.4 / header.u32(84), 240.0, 0.01);
}

TEST(EmfCanvas, AnExistingMetafileIsReplacedOnlyWhenTheUserSaysYes) {
    ScriptedMessageService prompts;
    TempDir dir;
    const QString path = dir.file("old.emf");
    {
        // This first picture has no lines in it, which lets the LINETO count tell the replacement
        // from it later.
        CEmfCanvas first;
        ASSERT_NE(first.Create(path, 100, 100), nullptr);
        ASSERT_TRUE(first.Close());
    }
    const QByteArray old = dir.read("old.emf");

    // Queued before Create, because the question is asked and answered inside that call.
    prompts.Answer(IDNO);
    CEmfCanvas canvas;
    EXPECT_EQ(canvas.Create(path, 200, 200), nullptr);
    ASSERT_EQ(prompts.shown().size(), 1u);
    const auto& asked = prompts.last();
    EXPECT_FALSE(asked.own);
    EXPECT_EQ(asked.caption, QString::fromUtf8("提示"));
    EXPECT_EQ(asked.text, QString::fromUtf8("文件名为%1\n的增强型图元文件已存在！\n是否需要删除重建?").arg(path));
    EXPECT_EQ(asked.flags, MB_YESNO | MB_ICONWARNING);
    EXPECT_FALSE(canvas.IsRecording());
    // After a No the old file must be the same byte for byte, so the target may not be opened for
    // writing before the answer is known.
    EXPECT_EQ(dir.read("old.emf"), old);

    prompts.Answer(IDYES);
    // The canvas that was just refused is used again: a refusal leaves it ready for another
    // Create.
    CDC* dc = canvas.Create(path, 200, 200);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(prompts.shown().size(), 2u);
    DrawCross(*dc);
    ASSERT_TRUE(canvas.Close());
    const emf::File f = emf::Read(path);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.count(emf::LINETO), 1);
    EXPECT_NE(dir.read("old.emf"), old);

    // A file of that name that is no metafile is overwritten without a question.
    dir.write("plain.emf", "not a picture");
    CEmfCanvas plain;
    ASSERT_NE(plain.Create(dir.file("plain.emf"), 50, 50), nullptr);
    EXPECT_TRUE(plain.Close());
    // Still the two questions about old.emf, so neither creating nor closing plain.emf asked
    // anything.
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(emf::Read(dir.file("plain.emf")).ok);
}

TEST(EmfCanvas, RefusedCanvasesWriteNothing) {
    ScriptedMessageService prompts;
    TempDir dir;
    // A folder that carries a metafile's name: the path exists but can't be written as a file.
    QDir(dir.path()).mkdir("folder.emf");
    struct Case {
        const char* name;
        QString path;
        int w, h;
    } cases[] = {
        {"missing folder", dir.file("no/such/folder/x.emf"), 100, 100},
        {"a folder", dir.file("folder.emf"), 100, 100},
        {"no width", dir.file("w.emf"), 0, 100},
        {"negative height", dir.file("h.emf"), 100, -5},
    };
    for (const Case& c : cases) {
        CEmfCanvas canvas;
        EXPECT_EQ(canvas.Create(c.path, c.w, c.h), nullptr) << c.name;
        EXPECT_FALSE(canvas.IsRecording()) << c.name;
        // A refused Create leaves nothing to close, so Close reports false just as on a canvas
        // that was never used.
        EXPECT_FALSE(canvas.Close()) << c.name;
    }
    // The listing covers the four cases together: folder.emf is the one entry allowed, so a
    // refusal may not leave an empty target or a work file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"folder.emf"});
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(EmfCanvas, DestroyingOrRecreatingCanvasClosesTheRunningRecording) {
    ScriptedMessageService prompts;
    TempDir dir;
    {
        CEmfCanvas canvas;
        CDC* dc = canvas.Create(dir.file("a.emf"), 100, 100);
        ASSERT_NE(dc, nullptr);
        DrawCross(*dc);
        // Until the recording closes, the picture is not in place.
        EXPECT_FALSE(QFileInfo::exists(dir.file("a.emf")));
        // The earlier context belongs to the recording that ends here, so dc is replaced by the
        // new one before anything else is drawn.
        dc = canvas.Create(dir.file("b.emf"), 100, 100);  // closes a.emf first
        ASSERT_NE(dc, nullptr);
        EXPECT_TRUE(emf::Read(dir.file("a.emf")).ok);
        DrawCross(*dc);
        dc->Line(0, 50, 100, 50);
    }
    // Read after the block, because b.emf is never closed explicitly and the canvas's destructor
    // has to finish it. Its two LINETO records are the diagonal and the horizontal line; the
    // diagonal drawn for a.emf must not be among them.
    const emf::File b = emf::Read(dir.file("b.emf"));
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    EXPECT_EQ(b.count(emf::LINETO), 2);
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(EmfCanvas, LibreOfficeDrawsThePictureWithInkWhereTheLinesAre) {
    ScriptedMessageService prompts;
    TempDir dir;
    const QString path = dir.file("lines.emf");
    const int W = 400, H = 200;
    {
        CEmfCanvas canvas;
        CDC* dc = canvas.Create(path, W, H);
        ASSERT_NE(dc, nullptr);
        dc->FillSolidRect(CRect(0, 0, W, H), RGB(255, 255, 255));
        dc->SelectPen(GdiPen{PS_SOLID, 1, RGB(0, 0, 0)});
        dc->SelectNullBrush();
        dc->Rectangle(0, 0, W, H);      // a border on the picture's edges shows where it lies
        dc->SelectPen(GdiPen{PS_SOLID, 4, RGB(0, 0, 0)});
        dc->Line(20, 50, 380, 50);     // a horizontal line a quarter down
        dc->Line(300, 20, 300, 180);   // a vertical one at three quarters across
        dc->SelectFont(GdiFont{"Arial", -24});
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(20, 120, "Pile 7");
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        dc->StretchBlt(330, 120, 50, 50, red, 0, 0, 10, 10);
        ASSERT_TRUE(canvas.Close());
    }
    QString error;
    const QString png = ConvertWithLibreOffice(path, "png", dir.path(), &error);
    ASSERT_FALSE(png.isEmpty()) << error.toStdString();
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_RGB32);
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // The picture may sit anywhere on the converted page: its border's ink gives where.
    QRect border;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (dark(x, y)) border |= QRect(x, y, 1, 1);
    ASSERT_FALSE(border.isEmpty());
    EXPECT_NEAR(double(border.width()) / border.height(), double(W) / H, 0.05) << "the picture keeps its proportions";
    // Ink within a small square around the point (x, y) of the picture.
    const auto inkAround = [&](double x, double y, int radius) {
        const int cx = border.left() + int(x / W * border.width()), cy = border.top() + int(y / H * border.height());
        int ink = 0;
        for (int py = cy - radius; py <= cy + radius; ++py)
            for (int px = cx - radius; px <= cx + radius; ++px)
                if (border.contains(px, py) && dark(px, py)) ++ink;
        return ink;
    };
    EXPECT_GT(inkAround(100, 50, 3), 0) << "horizontal line";
    EXPECT_GT(inkAround(200, 50, 3), 0) << "horizontal line";
    EXPECT_GT(inkAround(300, 150, 3), 0) << "vertical line";
    EXPECT_GT(inkAround(50, 132, 12), 0) << "text";  // drawn from y 120, 24 px high
    EXPECT_EQ(inkAround(200, 160, 15), 0) << "far from everything";
    EXPECT_EQ(inkAround(200, 100, 15), 0) << "far from everything";
    const QRgb bitmap = image.pixel(border.left() + 355 * border.width() / W, border.top() + 145 * border.height() / H);
    EXPECT_GT(qRed(bitmap), 200) << "the bitmap";
    EXPECT_LT(qGreen(bitmap), 60) << "the bitmap";
    EXPECT_EQ(inkAround(150, 25, 8), 0) << "above the horizontal line";
}
