// The wavelet dialog: its lists, the previews with and without the record's gain, the
// axes' labels, and "应用" writing only V1 after the confirmation.
#include "dialogs/WaveletDlg.h"
#include "model/PileWave.h"
#include "platform/Colors.h"
#include "platform/UiLanguage.h"

#include "support/ScriptedMessageService.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <gtest/gtest.h>

#include <cmath>

namespace {

void MakeRecord(CPileWave& r, int n) {
    std::vector<float> v1(static_cast<size_t>(n)), v2(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        v1[size_t(i)] = std::sin(0.05f * float(i)) + ((i % 2) ? 0.1f : -0.1f);
        v2[size_t(i)] = std::cos(0.03f * float(i));
    }
    r.m_Dt = 20.0f;
    r.SetCurves(n, v1.data(), v2.data());
}

TEST(WaveletDlg, ListsInBothLanguagesAndTheFirstItemsChosen) {
    for (bool english : {false, true}) {
        UiLanguage::SetEnglish(english);
        CPileWave r;
        MakeRecord(r, 64);
        CWaveletDlg dlg(&r);
        QStringList thresholds, levels;
        for (int i = 0; i < 3; ++i) thresholds << dlg.ThresholdList()->itemText(i);
        for (int i = 0; i < 4; ++i) levels << dlg.LevelList()->itemText(i);
        EXPECT_EQ(dlg.BankList()->count(), 3);
        EXPECT_EQ(dlg.BankList()->itemText(2), "morlet");
        EXPECT_EQ(thresholds, english ? QStringList({"soft", "hard", "HF To 0"})
                                      : QStringList({QString::fromUtf8("软阈值"), QString::fromUtf8("硬域值"),
                                                     QString::fromUtf8("高频清0")}));
        EXPECT_EQ(levels.last(), english ? QString("4 Level") : QString::fromUtf8("4层"));
        EXPECT_EQ(dlg.BankList()->currentIndex(), 0);
        EXPECT_EQ(dlg.ThresholdList()->currentIndex(), 0);
        EXPECT_EQ(dlg.LevelList()->currentIndex(), 0);
        // Before a transform the lower panel shows the source.
        EXPECT_EQ(dlg.ResultView(), r.m_pV1);
    }
    UiLanguage::SetEnglish(false);
}

TEST(WaveletDlg, PreviewsApplyTheGainOnlyBetweenSetMarkers) {
    CPileWave r;
    MakeRecord(r, 200);
    r.m_Gain = 4;
    {
        // Unmarked (head 0, head copy 0, end 1): no range, no gain in the previews.
        CWaveletDlg dlg(&r);
        EXPECT_FALSE(dlg.PreviewHasGain());
        EXPECT_EQ(dlg.SourceView(), r.m_pV1);
    }
    r.m_Head = r.m_HeadCopy = 20;
    r.m_End = 120;
    CWaveletDlg dlg(&r);
    ASSERT_TRUE(dlg.PreviewHasGain());
    EXPECT_EQ(dlg.SourceView()[10], r.m_pV1[10]);
    EXPECT_FLOAT_EQ(dlg.SourceView()[150], r.m_pV1[150] * 4.0f);
    EXPECT_NE(dlg.SourceView()[60], r.m_pV1[60]);
    dlg.OnStartTransform();
    EXPECT_FLOAT_EQ(dlg.ResultView()[150], dlg.Result()[150] * 4.0f);
    // The result written by "应用" never holds the gain.
    ScriptedMessageService prompts;
    const std::vector<float> result = dlg.Result();
    dlg.OnApply();
    EXPECT_EQ(r.m_pV1, result);
    // G = 1: both previews plain.
    r.m_Gain = 1;
    CWaveletDlg plain(&r);
    EXPECT_FALSE(plain.PreviewHasGain());
}

TEST(WaveletDlg, ApplyWithoutATransformWritesV1BackUnchangedAndCancelKeepsTheRecord) {
    ScriptedMessageService prompts;
    CPileWave r;
    MakeRecord(r, 101);
    const std::vector<float> v1 = r.m_pV1, v2 = r.m_pV2;
    CWaveletDlg dlg(&r);
    dlg.LevelList()->setCurrentIndex(3);
    dlg.ThresholdList()->setCurrentIndex(2);
    dlg.OnStartTransform();
    prompts.Answer(IDCANCEL);
    dlg.OnApply();
    EXPECT_EQ(r.m_pV1, v1);
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("你确定要覆盖原有数据，这是不可恢复的?"));
    EXPECT_TRUE(prompts.last().showCancel);

    CWaveletDlg untouched(&r);
    untouched.OnApply();
    EXPECT_EQ(r.m_pV1, v1);
    EXPECT_EQ(r.m_pV2, v2);
    EXPECT_EQ(untouched.result(), IDOK);
}

TEST(WaveletDlg, PanelsAndTimeLabels) {
    // The curve in its colour inside the margins; an all-zero curve lies on the zero line.
    std::vector<float> c(50, 0.0f);
    c[25] = 1.0f;
    const QImage img = CWaveletDlg::DrawCurvePanel(c, 110, 70, RGB(255, 0, 0));
    EXPECT_EQ(img.pixel(3, 3), QColor(Qt::white).rgb());
    const int mid = 5 + 60 / 2;
    bool redAtTop = false;
    for (int y = 4; y <= 8; ++y) redAtTop |= img.pixel(5 + 25 * 100 / 49, y) == QColor(255, 0, 0).rgb();
    EXPECT_TRUE(redAtTop);
    const QImage flat = CWaveletDlg::DrawCurvePanel(std::vector<float>(50, 0.0f), 110, 70, RGB(0, 0, 255));
    EXPECT_EQ(flat.pixel(50, mid), QColor(0, 0, 255).rgb());
    CWaveletDlg::DrawCurvePanel({}, 10, 10, 0);   // nothing to draw
    CWaveletDlg::DrawCurvePanel({1.0f}, 10, 10, 0);

    // 50 samples of 20 us: exactly 1000 us, labelled in us; 51 samples in ms.
    EXPECT_EQ(CWaveletDlg::TimeUnit(50, 20.0f), "us");
    EXPECT_EQ(CWaveletDlg::TimeTickLabel(2, 50, 20.0f), "400");
    EXPECT_EQ(CWaveletDlg::TimeUnit(51, 20.0f), "ms");
    EXPECT_EQ(CWaveletDlg::TimeTickLabel(4, 1024, 20.0f), "16.4");

    CPileWave r;
    MakeRecord(r, 64);
    CWaveletDlg dlg(&r);
    float peak = 0;
    for (float v : r.m_pV1) peak = std::max(peak, std::fabs(v));
    EXPECT_EQ(dlg.SourcePeak(), peak);
    dlg.show();   // paints the strips and panels
    EXPECT_FALSE(dlg.SourceBitmap().isNull());
}

}  // namespace

// The three lists are one line of their font tall, their chosen items stay uncovered by the
// panels below, and the template height becomes the height of the opened list.
TEST(WaveletDlg, TheListsAreOneLineTallAndOpenBelow) {
    CPileWave r;
    MakeRecord(r, 64);
    CWaveletDlg dlg(&r);
    dlg.show();
    for (QComboBox* list : {dlg.BankList(), dlg.ThresholdList(), dlg.LevelList()}) {
        EXPECT_EQ(list->height(), list->sizeHint().height()) << list->currentText().toStdString();
        EXPECT_LT(list->height(), 2 * list->fontMetrics().height() + 12);
        EXPECT_GE(list->maxVisibleItems(), 4);
        for (QWidget* other : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != list && other->isVisible())
                EXPECT_FALSE(other->geometry().intersects(list->geometry())) << list->currentText().toStdString();
    }
    dlg.LevelList()->showPopup();
    QWidget* popup = dlg.LevelList()->view()->window();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_GT(popup->height(), dlg.LevelList()->height());
    dlg.LevelList()->hidePopup();
}
