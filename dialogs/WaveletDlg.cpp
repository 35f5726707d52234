/*
 * Runs CWavelet on a copy of one record's V1 and shows source and outcome as two bitmaps before
 * anything is written back. The constructor copies the curve, reads markers, gain and sample
 * interval, builds the controls and draws once; a later run redraws through DrawPanels. That step
 * fills the views and bitmaps, which the event filter then only copies to the screen. The gain
 * touches the preview copies alone, so OnApply writes samples without it. The record is held by
 * plain pointer and must live as long as the dialog can still apply.
 */
#include "dialogs/WaveletDlg.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "model/PileWave.h"
#include "platform/CLocale.h"
#include "platform/DialogUnits.h"
#include "platform/DrawContext.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Template 162 in dialog units (left, top, width, height).
struct Place { int id, x, y, cx, cy; };
constexpr Place kBankList{IDC_WAVELET_BANK, 40, 7, 60, 80};
constexpr Place kThresholdList{IDC_WAVELET_THRESHOLD, 108, 7, 60, 80};
constexpr Place kLevelList{IDC_WAVELET_LEVELS, 176, 7, 50, 80};
constexpr Place kStart{IDC_WAVELET_START, 473, 6, 60, 15};
constexpr Place kApply{IDOK, 541, 6, 60, 15};
constexpr Place kCancel{IDCANCEL, 609, 6, 60, 15};
constexpr Place kSourceAmplitude{IDC_WAVELET_SOURCE_AMPLITUDE, 5, 27, 33, 90};
constexpr Place kSourcePanel{IDC_WAVELET_SOURCE_PANEL, 40, 27, 635, 90};
constexpr Place kSourceTime{IDC_WAVELET_SOURCE_TIME, 40, 117, 635, 12};
constexpr Place kResultAmplitude{IDC_WAVELET_RESULT_AMPLITUDE, 5, 133, 33, 90};
constexpr Place kResultPanel{IDC_WAVELET_RESULT_PANEL, 40, 133, 635, 90};
constexpr Place kResultTime{IDC_WAVELET_RESULT_TIME, 40, 223, 635, 12};

constexpr COLORREF kSourceColour = RGB(0, 0, 255);
constexpr COLORREF kResultColour = RGB(255, 0, 0);
constexpr COLORREF kLabelColour = RGB(0, 0, 255);

// The widget arrives without a parent; setParent hands its ownership to the dialog. It also moves
// the widget to (0, 0), so the template rectangle has to be set afterwards.
template <class W>
W* Placed(QWidget* parent, const DialogUnits& du, const Place& p, W* w) {
    SetResId(w, p.id);
    TakeWheelOnlyWithFocus(w);
    w->setParent(parent);
    PlaceAtTemplateRect(w, du.Rect(p.x, p.y, p.cx, p.cy));
    return w;
}

// A framed panel or strip that the dialog paints.
QWidget* MakeStrip(QWidget* parent, const DialogUnits& du, const Place& p, QObject* painter) {
    auto* w = Placed(parent, du, p, new QWidget);
    // Qt must go on erasing the background before each paint: the label strips draw only text and
    // lines, and old pixels would show between them.
    w->setAttribute(Qt::WA_OpaquePaintEvent, false);
    w->installEventFilter(painter);
    return w;
}

}  // namespace

// Members are initialised in their declared order, so m_Source must stay declared before m_n and
// m_Wavelet, which are built from it. A null record gives an empty curve with m_n 0.
CWaveletDlg::CWaveletDlg(CPileWave* record, QWidget* parent)
    : QDialog(parent),
      m_Source(record ? record->m_pV1 : std::vector<float>()),
      m_n(int(m_Source.size())),
      m_Wavelet(m_Source),
      m_pRecord(record) {
    SetResId(this, IDD_WAVELET);
    setWindowTitle(QStringLiteral("小波分析"));
    setFont(DialogFont("MS Shell Dlg", 8));
    const DialogUnits du = DialogUnits::ForFont(font());
    // The bitmaps are made at the panel size and are not redrawn on a resize, which the fixed size
    // rules out.
    setFixedSize(du.X(680), du.Y(247));

    if (record) {
        int head = 0, end = 0;
        m_bMarkersSet = record->GetHeadAndEnd(head, end);
        // Without both markers the gain range stays 0 to 0 and PreviewHasGain is false.
        if (m_bMarkersSet) {
            m_GainStart = head;
            m_GainEnd = end;
        }
        m_Gain = record->m_Gain;
        m_Dt = record->m_Dt;
    }
    for (float v : m_Source) m_SourcePeak = std::max(m_SourcePeak, std::fabs(v));

    m_pBankList = Placed(this, du, kBankList, new QComboBox);
    m_pThresholdList = Placed(this, du, kThresholdList, new QComboBox);
    m_pLevelList = Placed(this, du, kLevelList, new QComboBox);
    auto* start = Placed(this, du, kStart, new QPushButton(QStringLiteral("开始变换")));
    auto* apply = Placed(this, du, kApply, new QPushButton(QStringLiteral("应用")));
    auto* cancel = Placed(this, du, kCancel, new QPushButton(QStringLiteral("取消")));
    // Enter runs the transform even while one of the other two buttons has the focus, so it does
    // not start the overwrite by accident.
    start->setDefault(true);
    apply->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(start, &QPushButton::clicked, this, &CWaveletDlg::OnStartTransform);
    connect(apply, &QPushButton::clicked, this, &CWaveletDlg::OnApply);
    connect(cancel, &QPushButton::clicked, this, &CWaveletDlg::reject);

    m_pSourceAmplitude = MakeStrip(this, du, kSourceAmplitude, this);
    m_pSourcePanel = MakeStrip(this, du, kSourcePanel, this);
    m_pSourceTime = MakeStrip(this, du, kSourceTime, this);
    m_pResultAmplitude = MakeStrip(this, du, kResultAmplitude, this);
    m_pResultPanel = MakeStrip(this, du, kResultPanel, this);
    m_pResultTime = MakeStrip(this, du, kResultTime, this);
    // Comes last because the first drawing reads the panel sizes and the lists must exist to be
    // filled.
    OnInitDialog();
}

CWaveletDlg::~CWaveletDlg() = default;

void CWaveletDlg::OnInitDialog() {
    TranslateDialog(this, IDD_WAVELET);
    const bool english = UiLanguage::IsEnglish();
    // The order of the entries matters: OnStartTransform passes the list positions on as bank and
    // threshold numbers, whatever the language of the texts.
    m_pBankList->addItems({"db6", "mayer", "morlet"});
    if (english)
        m_pThresholdList->addItems({"soft", "hard", "HF To 0"});
    else
        m_pThresholdList->addItems({QStringLiteral("软阈值"), QStringLiteral("硬域值"), QStringLiteral("高频清0")});
    for (int level = 1; level <= CWavelet::kMaxLevels; ++level)
        m_pLevelList->addItem(english ? CLocale::FormatText("%d Level", level) : QStringLiteral("%1层").arg(level));
    m_pBankList->setCurrentIndex(0);
    m_pThresholdList->setCurrentIndex(0);
    m_pLevelList->setCurrentIndex(0);
    DrawPanels();   // the lower panel shows the source: work still holds it
}

bool CWaveletDlg::PreviewHasGain() const {
    return m_bMarkersSet && m_Gain > 1 && m_GainEnd > m_GainStart;
}

// x must point to at least m_n samples. Work() is longer than that, and only its first m_n values
// are shown.
std::vector<float> CWaveletDlg::PreviewCopy(const float* x) const {
    std::vector<float> view(x, x + m_n);
    // Without markers the record gives no range for the gain: the preview is shown plain.
    if (PreviewHasGain()) CPileWave::ApplyExponentialGain(m_GainStart, m_GainEnd, m_n, m_Gain, view.data());
    return view;
}

void CWaveletDlg::OnStartTransform() {
    // currentIndex is -1 when nothing is selected; the first entry is used then. Levels count from
    // 1, so list position 2 means 3 levels.
    const int bank = std::max(m_pBankList->currentIndex(), 0);
    const int mode = std::max(m_pThresholdList->currentIndex(), 0);
    const int levels = std::max(m_pLevelList->currentIndex(), 0) + 1;
    m_Wavelet.Run(CWavelet::Bank(bank), levels, CWavelet::Threshold(mode));
    DrawPanels();
}

void CWaveletDlg::OnApply() {
    const int answer = ShowOwnBox(QStringLiteral("你确定要覆盖原有数据，这是不可恢复的?"), QStringLiteral("提示"),
                                  "Sure to Overwrite the original data?", "Tips", true);
    if (answer != IDOK) return;
    // The length is compared again because the copy writes in place: a V1 that has become shorter
    // would be overrun.
    if (m_pRecord && int(m_pRecord->m_pV1.size()) == m_n) {
        const std::vector<float> result = m_Wavelet.Result();
        std::copy(result.begin(), result.end(), m_pRecord->m_pV1.begin());
        // Follows the copy so that the display curves are renewed from the new samples.
        m_pRecord->UpdateDisplayCurves();
    }
    done(IDOK);
}

void CWaveletDlg::DrawPanels() {
    m_SourceView = PreviewCopy(m_Source.data());
    m_ResultView = PreviewCopy(m_Wavelet.Work().data());
    m_SourceBitmap = DrawCurvePanel(m_SourceView, m_pSourcePanel->width(), m_pSourcePanel->height(), kSourceColour);
    m_ResultBitmap = DrawCurvePanel(m_ResultView, m_pResultPanel->width(), m_pResultPanel->height(), kResultColour);
    // update() only queues a paint, so both bitmaps are complete by the time the filter draws
    // them.
    m_pSourcePanel->update();
    m_pResultPanel->update();
}

// Each curve is scaled by its own peak, so equal heights in the two panels need not mean equal
// values.
QImage CWaveletDlg::DrawCurvePanel(const std::vector<float>& curve, int width, int height, COLORREF colour) {
    QImage image = CDC::CreateCompatibleBitmap(std::max(width, 1), std::max(height, 1));
    image.fill(Qt::white);
    CDC dc(&image);
    const CRect R(5, 5, width - 5, height - 5);
    const int mid = R.top + (R.bottom - R.top) / 2;
    dc.SelectPen(GdiPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc.Line(R.left, R.top, R.left, R.bottom);
    dc.Line(R.left, mid, R.right, mid);
    const int n = int(curve.size());
    // An empty curve still gets the axes drawn above.
    if (n == 0) return image;
    float peak = 0.0f;
    for (float v : curve) peak = std::max(peak, std::fabs(v));
    // Spreads the samples so that the first and last lie on the two margins: a width of 410 leaves
    // 400 pixels, and 101 samples are then 4 pixels apart. A single sample has no spacing and sits
    // at the left edge.
    const float s = n > 1 ? float(R.right - R.left) / float(n - 1) : 0.0f;
    // An all-zero curve has no scale: it is drawn on the zero line.
    const float h = peak > 0.0f && std::isfinite(peak) ? float(R.bottom - R.top) / (2.0f * peak) : 0.0f;
    std::vector<CPoint> points(static_cast<std::size_t>(n));
    // Positive samples go up, hence the minus. With a height of 110, mid is 55 and a peak of 2
    // gives h = 100 / 4 = 25, so a sample of 2 lands at y = 5 and one of -2 at y = 105.
    for (int i = 0; i < n; ++i)
        points[std::size_t(i)] = CPoint(SaturatingTrunc(float(R.left) + float(i) * s),
                                        SaturatingTrunc(float(mid) - curve[std::size_t(i)] * h));
    dc.SelectPen(GdiPen{PS_SOLID, 2, colour});
    dc.Polyline(points.data(), n);
    return image;
}

// The limit of 1000 must match the one in TimeTickLabel, or the numbers and the unit would
// disagree.
CString CWaveletDlg::TimeUnit(int n, float dt) {
    return float(n) * dt <= 1000.0f ? CString("us") : CString("ms");
}

// Tick k stands at k fifths of the whole length. With n = 1024 and dt = 10 the total is 10240, so
// tick 2 is 4096 and reads "4.1" beside "ms"; with dt = 0.5 the total is 512 and tick 1 reads
// "102" beside "us".
CString CWaveletDlg::TimeTickLabel(int k, int n, float dt) {
    const float total = float(n) * dt;
    const float t = float(k) * total / 5.0f;
    if (total <= 1000.0f) return CLocale::FormatText("%.0f", double(t));
    return CLocale::FormatText("%.1f", double(t / 1000.0f));
}

void CWaveletDlg::PaintAmplitudeStrip(QWidget* strip) {
    CDC dc(strip);
    dc.SetTextColor(kLabelColour);
    dc.SetBkMode(TRANSPARENT);
    const int h = strip->height();
    // The outer labels stand a tenth of the height from the ends, which is 0.8 of the way out from
    // the middle: in a strip 100 high, y = 10 is 40 of 50 above the centre.
    const float label = m_SourcePeak * 0.8f;
    dc.TextOut(0, h / 2, "0");
    dc.TextOut(0, h / 10, CLocale::FormatText("%.2f", double(label)));
    dc.TextOut(0, h * 9 / 10, CLocale::FormatText("-%.2f", double(label)));
}

void CWaveletDlg::PaintTimeStrip(QWidget* strip) {
    CDC dc(strip);
    dc.SetTextColor(kLabelColour);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectPen(GdiPen{PS_SOLID, 1, RGB(0, 0, 0)});
    const int width = strip->width();
    const int y0 = strip->height() / 3;
    dc.Line(0, y0, width, y0);
    dc.TextOut(width - 30, y0, TimeUnit(m_n, m_Dt));
    for (int k = 0; k <= 4; ++k) {
        // The division comes first and drops the remainder, so the ticks are evenly spaced: a
        // width of 952 gives steps of 190 and a last tick at 760. The right end gets no tick and
        // holds the unit.
        const int x = k * (width / 5);
        dc.Line(x, y0, x, 0);
        // Each label beside its tick, kept inside the strip: the first one starts at the
        // strip's left edge rather than before it.
        const CString label = TimeTickLabel(k, m_n, m_Dt);
        dc.TextOut(std::clamp(x - 8, 0, std::max(0, width - dc.GetTextExtent(label).cx)), y0, label);
    }
}

// Returning true ends the paint event here, so the strip's own handler does not run; events other
// than these paints take the normal way.
bool CWaveletDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        auto* w = static_cast<QWidget*>(watched);
        if (w == m_pSourcePanel || w == m_pResultPanel) {
            QPainter p(w);
            p.drawImage(0, 0, w == m_pSourcePanel ? m_SourceBitmap : m_ResultBitmap);
            return true;
        }
        if (w == m_pSourceAmplitude || w == m_pResultAmplitude) {
            PaintAmplitudeStrip(w);
            return true;
        }
        if (w == m_pSourceTime || w == m_pResultTime) {
            PaintTimeStrip(w);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
