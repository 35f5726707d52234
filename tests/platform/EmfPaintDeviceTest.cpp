// The metafile paint device read back record by record: the header's bounds, frame and
// description, the records each drawing call of the drawing context gives, the object
// bookkeeping a GDI reader relies on, clipping, and a write that fails.
#include "platform/DrawContext.h"
#include "platform/EmfPaintDevice.h"

#include "support/EmfReader.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

const QString kDescription = QStringLiteral("Me") + QChar(0) + QStringLiteral("Pic") + QChar(0) + QChar(0);

EmfPaintDevice::Reference Screen() {
    EmfPaintDevice::Reference r;
    r.pixels = QSize(1920, 1080);
    r.millimetres = QSize(508, 286);
    r.logicalDpi = QSize(96, 96);
    return r;
}

// Draws with a drawing context onto a fresh device and reads the file back.
emf::File Record(const TempDir& dir, QSize size, const std::function<void(CDC&)>& draw) {
    const QString path = dir.file("pic.emf");
    EmfPaintDevice device(path, size, QRect(QPoint(0, 0), QPoint(size.width() * 26, size.height() * 26)), Screen(),
                          kDescription);
    EXPECT_TRUE(device.Open());
    {
        CDC dc(&device, 96, 96);
        EXPECT_TRUE(dc.Painter().isActive());
        draw(dc);
    }
    EXPECT_TRUE(device.Finish());
    emf::File file = emf::Read(path);
    EXPECT_TRUE(file.ok) << file.error.toStdString();
    return file;
}

// The kinds of the drawing records (set-up, object and clip records left out).
std::vector<std::uint32_t> DrawingKinds(const emf::File& f) {
    static const std::set<std::uint32_t> drawing = {emf::POLYGON, emf::POLYLINE, emf::SETPIXELV, emf::MOVETOEX,
                                                    emf::LINETO, emf::ELLIPSE, emf::RECTANGLE, emf::STRETCHDIBITS,
                                                    emf::EXTTEXTOUTW, emf::POLYGON16, emf::POLYLINE16};
    std::vector<std::uint32_t> out;
    for (const emf::Record& r : f.records)
        if (drawing.count(r.type)) out.push_back(r.type);
    return out;
}

}  // namespace

TEST(EmfPaintDevice, HeaderCarriesFrameDescriptionReferenceAndBoundsOfTheDrawing) {
    TempDir dir;
    const emf::File f = Record(dir, QSize(400, 300), [](CDC& dc) {
        dc.SelectPen(GdiPen{PS_SOLID, 1, RGB(0, 0, 0)});
        dc.Line(50, 60, 250, 60);
        dc.Line(250, 60, 250, 200);
    });
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.frame(), QRect(QPoint(0, 0), QPoint(400 * 26, 300 * 26)));
    EXPECT_EQ(f.description(), kDescription);
    const emf::Record& h = f.header();
    EXPECT_EQ(h.u32(44), 0x10000u);                      // version
    EXPECT_EQ(h.i32(72), 1920);                          // reference device in pixels
    EXPECT_EQ(h.i32(76), 1080);
    EXPECT_EQ(h.i32(80), 508);                           // and in millimetres
    EXPECT_EQ(h.i32(84), 286);
    EXPECT_GE(int(h.u32(56)), 4);                        // handle table: index 0 and three slots
    EXPECT_EQ(f.bounds(), QRect(QPoint(50, 60), QPoint(250, 200)));
    EXPECT_EQ(f.records.back().type, emf::EOF_);
}

TEST(EmfPaintDevice, AnEmptyPictureHasEmptyBoundsAndIsStillComplete) {
    TempDir dir;
    const emf::File f = Record(dir, QSize(10, 10), [](CDC&) {});
    ASSERT_TRUE(f.ok);
    EXPECT_LT(f.bounds().right(), f.bounds().left());
    EXPECT_EQ(f.count(emf::SETMAPMODE), 1);
    EXPECT_EQ(f.header().u32(52), f.records.size());
}

TEST(EmfPaintDevice, EachDrawingCallGivesItsRecord) {
    const QImage picture = [] {
        QImage im(30, 20, QImage::Format_RGB32);
        im.fill(Qt::red);
        return im;
    }();
    const CPoint poly[] = {{10, 10}, {60, 40}, {110, 10}, {160, 40}};
    const CPoint far[] = {{10, 10}, {40000, 10}};
    struct Case {
        const char* name;
        std::function<void(CDC&)> draw;
        std::vector<std::uint32_t> kinds;
    };
    const std::vector<Case> cases = {
        {"line", [](CDC& dc) { dc.Line(1, 2, 30, 2); }, {emf::MOVETOEX, emf::LINETO}},
        {"polyline", [&](CDC& dc) { dc.Polyline(poly, 4); }, {emf::POLYLINE16}},
        {"polyline beyond 16 bits", [&](CDC& dc) { dc.Polyline(far, 2); }, {emf::POLYLINE}},
        {"polygon", [&](CDC& dc) { dc.SelectBrush(RGB(0, 0, 255)); dc.Polygon(poly, 4); }, {emf::POLYGON16}},
        {"rectangle", [](CDC& dc) { dc.Rectangle(5, 6, 50, 60); }, {emf::RECTANGLE}},
        {"solid fill", [](CDC& dc) { dc.FillSolidRect(CRect(5, 6, 50, 60), RGB(1, 2, 3)); }, {emf::RECTANGLE}},
        {"ellipse", [](CDC& dc) { dc.Ellipse(5, 6, 50, 60); }, {emf::ELLIPSE}},
        {"text", [](CDC& dc) { dc.SetBkMode(TRANSPARENT); dc.TextOut(10, 10, "Pile 12"); }, {emf::EXTTEXTOUTW}},
        {"bitmap", [&](CDC& dc) { dc.StretchBlt(0, 0, 60, 40, picture, 0, 0, 30, 20); }, {emf::STRETCHDIBITS}},
        {"null pen draws no line", [](CDC& dc) { dc.SelectPen(GdiPen{PS_NULL, 1, 0}); dc.Line(1, 2, 30, 2); }, {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const emf::File f = Record(dir, QSize(200, 100), c.draw);
        EXPECT_EQ(DrawingKinds(f), c.kinds) << c.name;
    }
}

TEST(EmfPaintDevice, CoordinatesFollowGdiRectanglesAndTheViewportOrigin) {
    TempDir dir;
    const CPoint poly[] = {{10, 10}, {60, 40}, {110, 10}};
    const emf::File f = Record(dir, QSize(300, 200), [&](CDC& dc) {
        dc.SelectBrush(RGB(255, 255, 0));
        dc.Rectangle(5, 6, 50, 60);                              // GDI box as given
        dc.FillSolidRect(CRect(100, 100, 120, 130), RGB(9, 9, 9));
        dc.SetViewportOrg(20, 30);
        dc.Polyline(poly, 3);
    });
    const auto rects = f.all(emf::RECTANGLE);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0]->i32(8), 5);
    EXPECT_EQ(rects[0]->i32(12), 6);
    EXPECT_EQ(rects[0]->i32(16), 50);
    EXPECT_EQ(rects[0]->i32(20), 60);
    // A fill has no outline, and GDI leaves a null pen's right and bottom edges out of
    // the box: one more pixel each way covers [100, 120) x [100, 130).
    EXPECT_EQ(rects[1]->i32(8), 100);
    EXPECT_EQ(rects[1]->i32(16), 121);
    EXPECT_EQ(rects[1]->i32(20), 131);
    const auto lines = f.all(emf::POLYLINE16);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(emf::File::points16(*lines[0]), (std::vector<QPoint>{{30, 40}, {80, 70}, {130, 40}}));
}

TEST(EmfPaintDevice, PensBrushesAndFontsAreObjectsMadeOnceAndNeverDeletedWhileSelected) {
    TempDir dir;
    const emf::File f = Record(dir, QSize(300, 200), [](CDC& dc) {
        dc.SelectPen(GdiPen{PS_DASH, 1, RGB(255, 0, 0)});
        for (int i = 0; i < 5; ++i) dc.Line(0, i * 10, 100, i * 10);  // one pen for all five
        dc.SelectPen(GdiPen{PS_SOLID, 3, RGB(0, 0, 255)});
        dc.Line(0, 100, 100, 100);
        dc.FillSolidRect(CRect(0, 0, 10, 10), RGB(0, 255, 0));
        dc.FillSolidRect(CRect(20, 0, 30, 10), RGB(0, 255, 0));
        dc.SelectFont(GdiFont{"Arial", -16, 700, false, false});
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 128, 0));
        dc.TextOut(10, 150, "ab");
        dc.TextOut(60, 150, "cd");
    });
    // A thin dashed pen and a wide geometric one with flat ends.
    const auto pens = f.all(emf::CREATEPEN);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0]->u32(12), 1u);             // PS_DASH
    EXPECT_EQ(pens[0]->u32(24), 0x0000FFu);      // red as COLORREF
    const auto wide = f.all(emf::EXTCREATEPEN);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0]->u32(28) & 0x10000u, 0x10000u);  // PS_GEOMETRIC
    EXPECT_EQ(wide[0]->u32(28) & 0xF00u, 0x200u);      // PS_ENDCAP_FLAT
    EXPECT_EQ(wide[0]->u32(32), 3u);
    EXPECT_EQ(f.count(emf::CREATEBRUSHINDIRECT), 1);
    const auto fonts = f.all(emf::EXTCREATEFONTINDIRECTW);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0]->i32(12), -16);  // character height
    EXPECT_EQ(fonts[0]->i32(28), 700);
    EXPECT_EQ(fonts[0]->utf16(40, 5), "Arial");
    const auto colours = f.all(emf::SETTEXTCOLOR);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0]->u32(8), 0x008000u);

    // Replaying the object table: every selection names a live object or a stock one, and
    // no object is deleted while selected.
    std::set<std::uint32_t> live, selected;
    std::map<std::uint32_t, int> kindOf;  // slot -> 0 pen, 1 brush, 2 font
    for (const emf::Record& r : f.records) {
        const std::uint32_t slot = r.u32(8);
        if (r.type == emf::CREATEPEN || r.type == emf::EXTCREATEPEN || r.type == emf::CREATEBRUSHINDIRECT ||
            r.type == emf::EXTCREATEFONTINDIRECTW) {
            EXPECT_FALSE(live.count(slot)) << "slot " << slot << " made twice";
            live.insert(slot);
            kindOf[slot] = r.type == emf::CREATEBRUSHINDIRECT ? 1 : r.type == emf::EXTCREATEFONTINDIRECTW ? 2 : 0;
        } else if (r.type == emf::SELECTOBJECT) {
            if (slot & 0x80000000u) {
                const int kind = slot == 0x80000005u ? 1 : (slot == 0x80000007u || slot == 0x80000008u) ? 0 : 2;
                for (auto it = selected.begin(); it != selected.end();)
                    it = kindOf[*it] == kind ? selected.erase(it) : std::next(it);
                continue;
            }
            ASSERT_TRUE(live.count(slot)) << "selects dead slot " << slot;
            for (auto it = selected.begin(); it != selected.end();)
                it = kindOf[*it] == kindOf[slot] ? selected.erase(it) : std::next(it);
            selected.insert(slot);
        } else if (r.type == emf::DELETEOBJECT) {
            EXPECT_TRUE(live.count(slot));
            EXPECT_FALSE(selected.count(slot)) << "deletes selected slot " << slot;
            live.erase(slot);
        }
    }
    EXPECT_LT(*std::max_element(live.begin(), live.end()), f.header().u32(56) & 0xFFFF);
}

TEST(EmfPaintDevice, TextIsUtf16WithAdvancesSpanningItsWidth) {
    TempDir dir;
    const QString text = QString::fromUtf8("测试结果：Pile <7> & ok");
    int measured = 0;
    const emf::File f = Record(dir, QSize(600, 100), [&](CDC& dc) {
        dc.SelectFont(GdiFont{QString::fromUtf8("新宋体"), -20});
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 40, text);
        measured = dc.GetTextExtent(text).cx;
    });
    QString joined;
    for (const QString& piece : f.texts()) joined += piece;
    EXPECT_EQ(joined, text);
    // Every piece starts at its own reference point; the advances of all pieces together
    // span the width the drawing context measured.
    int first = INT32_MAX, last = INT32_MIN;
    for (const emf::Record* r : f.all(emf::EXTTEXTOUTW)) {
        const int n = int(r->u32(44));
        int x = r->i32(36);
        first = std::min(first, x);
        for (int i = 0; i < n; ++i) x += r->i32(int(r->u32(72)) + 4 * i);
        last = std::max(last, x);
        EXPECT_EQ(r->u32(24), 1u);  // compatible graphics mode
    }
    EXPECT_EQ(first, 10);
    EXPECT_NEAR(last - first, measured, 2);
    const auto fonts = f.all(emf::EXTCREATEFONTINDIRECTW);
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts[0]->utf16(40, 3), QString::fromUtf8("新宋体"));
}

TEST(EmfPaintDevice, BitmapsAreBottomUpTwentyFourBitRows) {
    TempDir dir;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(255, 0, 0));  // top left red
    picture.setPixel(2, 1, qRgb(0, 0, 255));  // bottom right blue
    const emf::File f = Record(dir, QSize(100, 100), [&](CDC& dc) { dc.StretchBlt(10, 20, 30, 40, picture, 0, 0, 3, 2); });
    const auto dibs = f.all(emf::STRETCHDIBITS);
    ASSERT_EQ(dibs.size(), 1u);
    const emf::Record& r = *dibs[0];
    EXPECT_EQ(r.i32(24), 10);   // destination
    EXPECT_EQ(r.i32(28), 20);
    EXPECT_EQ(r.i32(72), 30);
    EXPECT_EQ(r.i32(76), 40);
    EXPECT_EQ(r.i32(40), 3);    // source extent
    EXPECT_EQ(r.i32(44), 2);
    const int bmi = int(r.u32(48)), bits = int(r.u32(56));
    EXPECT_EQ(r.i32(bmi + 4), 3);
    EXPECT_EQ(r.i32(bmi + 8), 2);                   // positive: bottom-up
    EXPECT_EQ(r.i16(bmi + 14), 24);
    EXPECT_EQ(r.u32(60), 24u);                      // two rows of 9 bytes padded to 12
    const auto byte = [&](int at) { return std::uint8_t(r.bytes[bits + at]); };
    // First row in the file is the image's bottom row: its last pixel is blue (B, G, R).
    EXPECT_EQ(byte(6), 255);
    EXPECT_EQ(byte(8), 0);
    // Second row is the top row: its first pixel is red.
    EXPECT_EQ(byte(12 + 0), 0);
    EXPECT_EQ(byte(12 + 2), 255);
}

TEST(EmfPaintDevice, ClipRectanglesFollowTheOriginAndAreLiftedAgain) {
    TempDir dir;
    const emf::File f = Record(dir, QSize(300, 200), [](CDC& dc) {
        dc.SetViewportOrg(10, 20);
        dc.IntersectClipRect(CRect(0, 0, 100, 50));
        dc.Line(0, 10, 200, 10);
        dc.RemoveClip();
        dc.Line(0, 90, 200, 90);
        // DrawText clips to its box for itself and restores what was there.
        CRect box(5, 100, 60, 120);
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText("clipped", box, DT_SINGLELINE);
        dc.Line(0, 150, 200, 150);
    });
    // The clip in force before each drawing record, replayed from the file.
    std::optional<QRect> clip;
    std::vector<std::optional<QRect>> before;
    for (const emf::Record& r : f.records) {
        if (r.type == emf::EXTSELECTCLIPRGN && r.u32(8) == 0 && r.u32(12) == 5) clip.reset();
        if (r.type == emf::INTERSECTCLIPRECT) {
            const QRect box(QPoint(r.i32(8), r.i32(12)), QPoint(r.i32(16) - 1, r.i32(20) - 1));
            clip = clip ? clip->intersected(box) : box;
        }
        if (r.type == emf::LINETO || r.type == emf::EXTTEXTOUTW) before.push_back(clip);
    }
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[0], QRect(10, 20, 100, 50));
    EXPECT_FALSE(before[1].has_value());
    EXPECT_EQ(before[2], QRect(15, 120, 55, 20));
    EXPECT_FALSE(before[3].has_value());
    EXPECT_EQ(f.bounds().top(), 30);  // what a clip cuts away does not count
    EXPECT_EQ(f.bounds().left(), 10);
}

TEST(EmfPaintDevice, AFileThatCannotBeWrittenLeavesNothingOrTheOldFile) {
    // No folder: cannot be opened.
    {
        EmfPaintDevice device("/nonexistent-folder/x.emf", QSize(10, 10), QRect(0, 0, 100, 100), Screen(), kDescription);
        EXPECT_FALSE(device.Open());
    }
    // A full disk: the old picture stays as it was.
    SmallDisk disk(64);
    ASSERT_TRUE(disk.mounted());
    const QString path = disk.file("old.emf");
    ASSERT_TRUE(disk.write("old.emf", "old picture"));
    EmfPaintDevice device(path, QSize(400, 400), QRect(0, 0, 1000, 1000), Screen(), kDescription);
    ASSERT_TRUE(device.Open());
    {
        CDC dc(&device);
        QImage big(300, 300, QImage::Format_RGB32);  // 270 KB of bits: more than the disk holds
        big.fill(Qt::blue);
        dc.BitBlt(0, 0, 300, 300, big, 0, 0);
    }
    EXPECT_FALSE(device.Finish());
    EXPECT_EQ(disk.read("old.emf"), QByteArray("old picture"));
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"old.emf"});
}

TEST(EmfPaintDevice, OnlyFilesWithAMetafileHeaderCountAsMetafiles) {
    TempDir dir;
    Record(dir, QSize(10, 10), [](CDC& dc) { dc.Line(0, 0, 5, 5); });
    EXPECT_TRUE(IsEnhancedMetafile(dir.file("pic.emf")));
    QByteArray cut = dir.read("pic.emf").left(60);
    dir.write("cut.emf", cut);
    dir.write("text.emf", QByteArray(200, 'a'));
    EXPECT_FALSE(IsEnhancedMetafile(dir.file("cut.emf")));
    EXPECT_FALSE(IsEnhancedMetafile(dir.file("text.emf")));
    EXPECT_FALSE(IsEnhancedMetafile(dir.file("missing.emf")));
    EXPECT_FALSE(IsEnhancedMetafile(dir.path()));
}
