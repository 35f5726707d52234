#pragma once
// The wavelet de-noising tool on one record: the V1 curve above, the de-noised curve
// below, a filter bank, a threshold rule and one to four levels to choose, "开始变换" to
// run the transform and "应用" to write the result into the record's V1 after a
// confirmation. V2 and every other field of the record stay as they are. The transform
// itself is CWavelet (model), which runs without a window.
#include "model/Wavelet.h"
#include "platform/Colors.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <QImage>
#include <vector>

class CPileWave;
class QComboBox;
class QWidget;

class CWaveletDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWaveletDlg(CPileWave* record, QWidget* parent = nullptr);
    ~CWaveletDlg() override;

    // Button 1138: decompose, threshold and rebuild with the chosen bank, rule and levels.
    void OnStartTransform();
    // Button 1 "应用": after the confirmation the result becomes the record's V1 and the
    // dialog closes with IDOK; otherwise it stays open.
    void OnApply();

    // The lists 1139 (bank), 1140 (threshold), 1141 (levels).
    QComboBox* BankList() const { return m_pBankList; }
    QComboBox* ThresholdList() const { return m_pThresholdList; }
    QComboBox* LevelList() const { return m_pLevelList; }
    // work[0, n): what "应用" writes.
    std::vector<float> Result() const { return m_Wavelet.Result(); }
    const CWavelet& Transform() const { return m_Wavelet; }
    // The preview copies of the two panels (with the record's gain) and their bitmaps.
    const std::vector<float>& SourceView() const { return m_SourceView; }
    const std::vector<float>& ResultView() const { return m_ResultView; }
    const QImage& SourceBitmap() const { return m_SourceBitmap; }
    const QImage& ResultBitmap() const { return m_ResultBitmap; }
    float SourcePeak() const { return m_SourcePeak; }
    // Whether the previews apply the record's gain (a marked record with G > 1).
    bool PreviewHasGain() const;

    // The panel drawing: a white bitmap of the size, the left edge and the zero line
    // inside a 5-pixel margin, and the curve as a 2-pixel polyline in the colour, scaled
    // to half the height by its largest magnitude (an all-zero curve lies on the zero line).
    static QImage DrawCurvePanel(const std::vector<float>& curve, int width, int height, COLORREF colour);
    // The labels of a time strip: the unit and the five tick texts for n samples of dt.
    static CString TimeUnit(int n, float dt);
    static CString TimeTickLabel(int k, int n, float dt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void DrawPanels();
    // The panel copy with the record's exponential gain, when the preview applies it.
    std::vector<float> PreviewCopy(const float* x) const;
    void PaintAmplitudeStrip(QWidget* strip);
    void PaintTimeStrip(QWidget* strip);

    // Members, in order.
    std::vector<float> m_Source;
    int m_n = 0;
    CWavelet m_Wavelet;   // work and details, 2n each
    CPileWave* m_pRecord = nullptr;
    std::vector<float> m_SourceView;
    std::vector<float> m_ResultView;
    int m_GainStart = 0;
    int m_GainEnd = 0;
    bool m_bMarkersSet = false;
    QImage m_SourceBitmap;
    QImage m_ResultBitmap;
    int m_Gain = 1;
    float m_Dt = 0.0f;
    float m_SourcePeak = -1000.0f;

    QComboBox* m_pBankList = nullptr;
    QComboBox* m_pThresholdList = nullptr;
    QComboBox* m_pLevelList = nullptr;
    QWidget* m_pSourcePanel = nullptr;
    QWidget* m_pResultPanel = nullptr;
    QWidget* m_pSourceAmplitude = nullptr;
    QWidget* m_pResultAmplitude = nullptr;
    QWidget* m_pSourceTime = nullptr;
    QWidget* m_pResultTime = nullptr;
};
