// The report list of the spectrum page: columns from the column definition, cell texts and
// colours, the highlight of selected rows, system colours, and the input it ignores.
#include "views/SortListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

TEST(SortListCtrl, ColumnsFromTheSpecification) {
    const struct { const char* spec; int result; std::vector<std::pair<const char*, int>> columns; } cases[] = {
        {"序号,57;Hz,57;", 1, {{"序号", 57}, {"Hz", 57}}},
        {"A,10;B,20", 1, {{"A", 10}, {"B", 20}}},      // the last width runs to the end
        {"A,x1;B,7px;", 1, {{"A", 0}, {"B", 7}}},      // the leading digits, 0 without any
        {"A,5;B", 1, {{"A", 5}}},                       // an entry without "," ends the parsing
        {"", 1, {}},
    };
    for (const auto& c : cases) {
        CSortListCtrl list;
        EXPECT_EQ(list.InsertColumnsFromSpec(QString::fromUtf8(c.spec)), c.result) << c.spec;
        ASSERT_EQ(list.ColumnCount(), int(c.columns.size())) << c.spec;
        for (int i = 0; i < list.ColumnCount(); ++i) {
            EXPECT_EQ(list.headerItem()->text(i), QString::fromUtf8(c.columns[size_t(i)].first)) << c.spec;
            EXPECT_EQ(list.columnWidth(i), c.columns[size_t(i)].second) << c.spec;
        }
    }
}

TEST(SortListCtrl, RowsKeepTheirTextsAndColours) {
    CSortListCtrl list;
    list.InsertColumnsFromSpec("N,30;Hz,40;");
    EXPECT_EQ(list.AppendRow({" 1", "977"}), 0);
    EXPECT_EQ(list.AppendRow({" 2", "1955"}), 1);
    EXPECT_EQ(list.AppendRow({" 3"}), 2);  // a missing text is empty
    EXPECT_EQ(list.GetItemText(1, 1), "1955");
    EXPECT_EQ(list.RowData(2)->texts[1], "");
    COLORREF text = 0, back = 0;
    // Appending re-colours the first cell of row 0, whatever row was appended.
    list.CellColours(0, 0, text, back);
    EXPECT_EQ(text, 0x00FF00u);
    EXPECT_EQ(back, 0xFFFF00u);
    list.CellColours(1, 0, text, back);
    EXPECT_EQ(text, list.DefaultTextColour());
    EXPECT_EQ(back, list.DefaultBackColour());

    // A selected row shows the highlight, except in the cells with colours of their own.
    QPalette pal = list.palette();
    pal.setColor(QPalette::Highlight, QColor(10, 20, 30));
    pal.setColor(QPalette::HighlightedText, QColor(200, 210, 220));
    list.setPalette(pal);  // a system colour change: taken at the next paint
    list.SelectRow(0);
    list.CellColours(0, 1, text, back);
    EXPECT_EQ(back, RGB(10, 20, 30));
    EXPECT_EQ(text, RGB(200, 210, 220));
    list.CellColours(0, 0, text, back);
    EXPECT_EQ(back, 0xFFFF00u);
    list.CellColours(1, 1, text, back);
    EXPECT_EQ(back, list.DefaultBackColour());

    list.RemoveAllRows();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.RowData(0), nullptr);
    EXPECT_EQ(list.GetFirstSelectedRow(), -1);
}

TEST(SortListCtrl, KeysAndTheRightButtonLeaveTheSelection) {
    CSortListCtrl list;
    list.InsertColumnsFromSpec("N,60;Hz,60;");
    for (int i = 0; i < 4; ++i) list.AppendRow({QString::number(i), "0"});
    list.resize(200, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto rowCentre = [&list](int row) { return list.visualItemRect(list.topLevelItem(row)).center(); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(list.GetFirstSelectedRow(), 1);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, rowCentre(3));
    QTest::mouseMove(list.viewport(), rowCentre(2));
    EXPECT_EQ(list.GetFirstSelectedRow(), 1);
    // The painted cell shows the row's colours.
    const QImage shot = list.viewport()->grab().toImage();
    const QRect cell = list.visualRect(list.model()->index(0, 0));
    const QPoint first = cell.bottomRight() - QPoint(1, 1);  // clear of the text
    EXPECT_EQ(shot.pixel(first) & 0xFFFFFF, 0x00FFFFu);  // COLORREF 0xFFFF00: cyan
}
