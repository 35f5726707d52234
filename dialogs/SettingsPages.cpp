/*
 * Builds the settings forms in code and moves their values between the controls and the program's
 * settings. Constructors give the controls resource ids, and the DoDataExchange methods reach the
 * edits through the same ids, so an id must change in both places. CWaveParaSetPage edits copies
 * taken at construction and writes them to the document only in ApplyToSettings, while
 * CSetWaveParaDlg and CSystemSetDlg exchange directly with the document. CSetParaDQDlg and
 * CDisplaySetDlg know no document and leave their results in members. The forms that take a
 * document keep a plain pointer to it, so it must outlive their use.
 */
#include "dialogs/SettingsPages.h"

#include "dialogs/ColorPicker.h"
#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "model/PileWave.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/PromptService.h"
#include "res/resource.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These numbers go to the CDialogExt constructor; those of CSystemSetDlg and CDisplaySetDlg also
// go to TranslateDialog, so both uses must name the same constant.
constexpr int kTemplateWavePage = 171, kTemplateWaveDlg = 1020, kTemplateSystem = 144;
constexpr int kTemplateRefine = 1019, kTemplateDisplay = 156;
constexpr int kGroupV1 = 1000, kGroupV2 = 1001;

// The order is tied to the id lists passed to EditGroup: amplification, shift points, shift
// percent, stretch. Reordering one without the other would put a label beside the wrong edit.
const char* const kWaveLabels[] = {"自定义波形放大系数", "波形左右移动点数", "波形上下移动比例", "拉伸压缩的比例设置"};

// A group box of labelled edits with the given ids (labels in the order of kWaveLabels
// unless given), each label with its id.
QGroupBox* EditGroup(QWidget* dialog, int groupId, const QString& title, const std::vector<int>& ids,
                     const std::vector<QString>& labels, const std::vector<int>& labelIds) {
    auto* group = MakeControl<QGroupBox>(dialog, groupId, title);
    auto* grid = new QGridLayout(group);
    // The three lists run in parallel and ids sets the number of rows, so labels and labelIds must
    // be at least as long as ids.
    for (size_t i = 0; i < ids.size(); ++i) {
        grid->addWidget(MakeLabel(group, labelIds[i], labels[i]), int(i), 0);
        QLineEdit* edit = MakeEdit(group, ids[i]);
        grid->addWidget(edit, int(i), 1);
    }
    return group;
}

// The ids of the four wave-operation labels of a group, from the first on.
std::vector<int> WaveLabelIds(int first) { return {first, first + 1, first + 2, first + 3}; }

std::vector<QString> WaveLabels() {
    std::vector<QString> labels;
    for (const char* l : kWaveLabels) labels.push_back(QString::fromUtf8(l));
    return labels;
}

// Connects the box to accept and reject, which are virtual, so a dialog that overrides either gets
// its own version called.
void AddOkCancel(QDialog* dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = MakeButton(buttons, IDOK, QStringLiteral("确定"));
    QPushButton* cancel = MakeButton(buttons, IDCANCEL, QStringLiteral("取消"));
    ok->setDefault(true);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// The V1 and V2 groups of the wave-operation forms (templates 171 and 1020).
void BuildWaveGroups(CDialogExt* dialog, QVBoxLayout* layout) {
    using namespace WaveEditIds;
    // The label ids are consecutive from the given first one, so the four numbers from each of the
    // two constants must stay reserved for these labels.
    layout->addWidget(EditGroup(dialog, kGroupV1, QStringLiteral("V1曲线"),
                                {AmplificationV1, ShiftPointsV1, ShiftPercentV1, StretchV1}, WaveLabels(),
                                WaveLabelIds(IDC_WAVE_LABEL_V1_FIRST)));
    layout->addWidget(EditGroup(dialog, kGroupV2, QStringLiteral("V2曲线"),
                                {AmplificationV2, ShiftPointsV2, ShiftPercentV2, StretchV2}, WaveLabels(),
                                WaveLabelIds(IDC_WAVE_LABEL_V2_FIRST)));
}

}  // namespace

// ---- CWaveParaSetPage ----

CWaveParaSetPage::CWaveParaSetPage(CZYN_KAPDoc* doc, QWidget* parent)
    : CDialogExt(kTemplateWavePage, parent), m_pDoc(doc), m_StretchV1(doc->m_StretchRatio),
      m_StretchV2(doc->m_StretchRatio), m_AmplificationV1(doc->ZoomRateDefine1), m_AmplificationV2(doc->ZoomRateDefine2),
      m_ShiftPointsV1(doc->MovePoint1), m_ShiftPointsV2(doc->MovePoint2), m_ShiftPercentV1(doc->MoveScale1),
      m_ShiftPercentV2(doc->MoveScale2) {
    // The document has a single stretch ratio, so both stretch copies start from the same value.
    setWindowTitle(QStringLiteral("系统设置"));
    auto* layout = new QVBoxLayout(this);
    BuildWaveGroups(this, layout);
    // The edits can be looked up only after BuildWaveGroups has made them, and the connections
    // below need both pointers.
    m_pStretchV1 = qobject_cast<QLineEdit*>(GetDlgItem(WaveEditIds::StretchV1));
    m_pStretchV2 = qobject_cast<QLineEdit*>(GetDlgItem(WaveEditIds::StretchV2));
    connect(m_pStretchV1, &QLineEdit::textChanged, this, [this] { MirrorStretch(m_pStretchV1, m_pStretchV2); });
    connect(m_pStretchV2, &QLineEdit::textChanged, this, [this] { MirrorStretch(m_pStretchV2, m_pStretchV1); });
    m_pStretchV1->installEventFilter(this);
    m_pStretchV2->installEventFilter(this);
}

void CWaveParaSetPage::MirrorStretch(QLineEdit* from, QLineEdit* to) {
    // The text is copied as typed: rewriting the edit being typed in would move its
    // cursor, and a half-typed number is no error yet.
    if (m_bMirroring) return;
    // setText makes the other edit emit textChanged, which calls this method again in the opposite
    // direction. The flag ends that inner call at once, so the edit being typed in is left alone.
    m_bMirroring = true;
    to->setText(from->text());
    m_bMirroring = false;
}

bool CWaveParaSetPage::eventFilter(QObject* watched, QEvent* event) {
    // Once one stretch edit has had the focus, the other one is only a mirror.
    if (event->type() == QEvent::FocusIn && static_cast<QWidget*>(watched)->isEnabled()) {
        // The first of the two to get the focus wins: if V1 is entered, V2 is disabled, can no
        // longer take the focus and so cannot disable V1 in turn. Nothing in this class enables it
        // again.
        if (watched == m_pStretchV1 && m_pStretchV2->isEnabled()) m_pStretchV2->setEnabled(false);
        else if (watched == m_pStretchV2 && m_pStretchV1->isEnabled()) m_pStretchV1->setEnabled(false);
    }
    // The filter only watches; the focus event still goes its normal way.
    return CDialogExt::eventFilter(watched, event);
}

bool CWaveParaSetPage::DoDataExchange(bool save) {
    using namespace WaveEditIds;
    // The chain stops at the first edit that is refused, so later ones are not read. Values read
    // before it have reached only the page's copies, not the document.
    return DDX_Float(save, AmplificationV1, m_AmplificationV1) && DDX_Float(save, ShiftPointsV1, m_ShiftPointsV1) &&
           DDX_Float(save, ShiftPercentV1, m_ShiftPercentV1) && DDX_Float(save, StretchV1, m_StretchV1) &&
           DDX_Float(save, AmplificationV2, m_AmplificationV2) && DDX_Float(save, ShiftPointsV2, m_ShiftPointsV2) &&
           DDX_Float(save, ShiftPercentV2, m_ShiftPercentV2) && DDX_Float(save, StretchV2, m_StretchV2);
}

void CWaveParaSetPage::ApplyToSettings() {
    // A value that is not a number has been refused; nothing of the page is taken then.
    if (!UpdateData(true)) return;
    m_pDoc->ZoomRateDefine1 = m_AmplificationV1;
    m_pDoc->MovePoint1 = m_ShiftPointsV1;
    m_pDoc->MoveScale1 = m_ShiftPercentV1;
    // Mirroring keeps the same text in both stretch edits, so the V1 copy stands for both.
    m_pDoc->m_StretchRatio = m_StretchV1;
    m_pDoc->ZoomRateDefine2 = m_AmplificationV2;
    m_pDoc->MovePoint2 = m_ShiftPointsV2;
    m_pDoc->MoveScale2 = m_ShiftPercentV2;
}

// ---- CSetWaveParaDlg ----

CSetWaveParaDlg::CSetWaveParaDlg(CZYN_KAPDoc* doc, QWidget* parent) : CDialogExt(kTemplateWaveDlg, parent), m_pDoc(doc) {
    setWindowTitle(QStringLiteral("波形操作设置"));
    auto* layout = new QVBoxLayout(this);
    BuildWaveGroups(this, layout);
    AddOkCancel(this, layout);
}

// There are no copies in between: loading shows the document's present values, and saving stores
// each field as its edit is read, in the order of the chain. With 1.5 in the V1 stretch edit and 2
// in the V2 one, the ratio ends as 2.
bool CSetWaveParaDlg::DoDataExchange(bool save) {
    using namespace WaveEditIds;
    // Both stretch edits are bound to the one ratio; on OK the V2 edit, read last, wins.
    return DDX_Float(save, AmplificationV1, m_pDoc->ZoomRateDefine1) && DDX_Float(save, ShiftPointsV1, m_pDoc->MovePoint1) &&
           DDX_Float(save, ShiftPercentV1, m_pDoc->MoveScale1) && DDX_Float(save, StretchV1, m_pDoc->m_StretchRatio) &&
           DDX_Float(save, AmplificationV2, m_pDoc->ZoomRateDefine2) && DDX_Float(save, ShiftPointsV2, m_pDoc->MovePoint2) &&
           DDX_Float(save, ShiftPercentV2, m_pDoc->MoveScale2) && DDX_Float(save, StretchV2, m_pDoc->m_StretchRatio);
}

// ---- CSystemSetDlg ----

CSystemSetDlg::CSystemSetDlg(CZYN_KAPDoc* doc, QWidget* parent) : CDialogExt(kTemplateSystem, parent), m_pDoc(doc) {
    using namespace WaveEditIds;
    setWindowTitle(QStringLiteral("系统设置"));
    auto* layout = new QVBoxLayout(this);
    // A fifth label and a fifth label id are appended to the four common ones, so that both lists
    // match the five edit ids below, with the refinement index last.
    std::vector<QString> labels = WaveLabels();
    labels.push_back(QStringLiteral("细化指数(频谱分析)"));
    std::vector<int> labelIds = WaveLabelIds(IDC_WAVE_LABEL_V1_FIRST);
    labelIds.push_back(IDC_REFINE_INDEX_LABEL);
    // Only the V1 group is shown, so the V2 fields of the document are never touched from here. No
    // OK and Cancel row is added either.
    layout->addWidget(EditGroup(this, kGroupV1, QStringLiteral("V1曲线"),
                                {AmplificationV1, ShiftPointsV1, ShiftPercentV1, StretchV1, RefineIndex}, labels, labelIds));
}

BOOL CSystemSetDlg::OnInitDialog() {
    CDialogExt::OnInitDialog();
    TranslateTexts();
    return 1;
}

// Controls are matched by the ids they carry, which is why groups and labels are given ids as well
// as edits.
void CSystemSetDlg::TranslateTexts() { TranslateDialog(this, kTemplateSystem); }

bool CSystemSetDlg::DoDataExchange(bool save) {
    using namespace WaveEditIds;
    // The index passes through a local variable and is stored only after the whole chain has
    // succeeded; the four floating-point values are bound to the document directly.
    int refine = m_pDoc->RefineIndex;
    const bool ok = DDX_Float(save, AmplificationV1, m_pDoc->ZoomRateDefine1) &&
                    DDX_Float(save, ShiftPointsV1, m_pDoc->MovePoint1) && DDX_Float(save, ShiftPercentV1, m_pDoc->MoveScale1) &&
                    DDX_Float(save, StretchV1, m_pDoc->m_StretchRatio) && DDX_Int(save, RefineIndex, refine);
    if (ok && save) m_pDoc->RefineIndex = refine;
    return ok;
}

// ---- CSetParaDQDlg ----

CSetParaDQDlg::CSetParaDQDlg(QWidget* parent) : CDialogExt(kTemplateRefine, parent) {
    setWindowTitle(QStringLiteral("细化指数"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(this, 1128, QStringLiteral("细化指数:")));
    // DoDataExchange looks this edit up by the same number, 1167.
    row->addWidget(MakeEdit(this, 1167));
    layout->addLayout(row);
    AddOkCancel(this, layout);
}

bool CSetParaDQDlg::DoDataExchange(bool save) {
    // Reading into a local keeps m_nIndex at its last accepted value when the text is refused or
    // out of range.
    int value = m_nIndex;
    if (!DDX_Int(save, 1167, value)) return false;
    // The range is checked on saving only; loading shows m_nIndex as it is, without a message.
    if (!save) return true;
    // Both ends are allowed: 1 and 32 pass, 0 and 33 are refused.
    if (value < 1 || value > 32) {
        Prompts().PlainMessageBox(QStringLiteral("Please enter an integer between %1 and %2.").arg(1).arg(32),
                                  AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
        // The focus goes back to the edit so that the number can be corrected at once.
        if (QWidget* edit = GetDlgItem(1167)) edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_nIndex = value;
    return true;
}

// ---- CDisplaySetDlg ----

CDisplaySetDlg::CDisplaySetDlg(QWidget* parent)
    : CDialogExt(kTemplateDisplay, parent), m_CentreColour(CPileWave::CentreLinePenColour()) {
    setWindowTitle(QStringLiteral("显示设置"));
    auto* layout = new QVBoxLayout(this);
    // A group of a colour button above a pair of line radios (into m_pRadios from first).
    auto addGroup = [&](int groupId, const QString& caption, int labelId, int colourId, int firstId,
                        const QString& firstText, int secondId, const QString& secondText, size_t first) {
        auto* group = MakeControl<QGroupBox>(this, groupId, caption);
        auto* grid = new QGridLayout(group);
        grid->addWidget(MakeLabel(group, labelId, QStringLiteral("颜色")), 0, 0);
        auto* colour = MakeControl<CColorPicker>(group, colourId);
        grid->addWidget(colour, 0, 1);
        // The position in m_pRadios matters: the first radio of a pair stands for the value 0 and
        // the second for 1 in DoDataExchange.
        m_pRadios[first] = MakeControl<QRadioButton>(group, firstId, firstText);
        m_pRadios[first + 1] = MakeControl<QRadioButton>(group, secondId, secondText);
        grid->addWidget(m_pRadios[first], 1, 0);
        grid->addWidget(m_pRadios[first + 1], 1, 1);
        layout->addWidget(group);
        return colour;
    };
    // The last argument is the pair's start in m_pRadios: 0 and 1 hold thick and thin here, 2 and
    // 3 hold solid and dashed for the centre line.
    m_pWaveButton = addGroup(IDC_DISPLAY_WAVE_GROUP, QStringLiteral("波形"), IDC_DISPLAY_WAVE_COLOUR_LABEL, 1125, 1127, QStringLiteral("粗线"), 1019, QStringLiteral("细线"), 0);
    m_pCentreButton =
        addGroup(IDC_DISPLAY_CENTRE_GROUP, QStringLiteral("中心线"), IDC_DISPLAY_CENTRE_COLOUR_LABEL, 1047, 1128, QStringLiteral("实线"), 1129, QStringLiteral("虚线"), 2);
    // Each pair is a group of its own.
    for (QRadioButton* r : m_pRadios) r->setAutoExclusive(false);
    // Colours do not go through DoDataExchange; the members follow the pickers as soon as one
    // notifies.
    connect(m_pWaveButton, &CColorPicker::Notified, this, [this] { m_WaveColour = m_pWaveButton->m_Color; });
    connect(m_pCentreButton, &CColorPicker::Notified, this, [this] { m_CentreColour = m_pCentreButton->m_Color; });
    // With Qt's own exclusion off, these connections keep at most one radio of a pair checked. For
    // pair 1 and k 0, self is radio 2 and other is radio 3; for k 1 they swap. Unchecking the
    // other emits toggled(false), which the handler ignores, so the signals do not go round in a
    // circle.
    for (int pair = 0; pair < 2; ++pair)
        for (int k = 0; k < 2; ++k) {
            QRadioButton* self = m_pRadios[2 * pair + k];
            QRadioButton* other = m_pRadios[2 * pair + 1 - k];
            connect(self, &QRadioButton::toggled, this, [other](bool on) {
                if (on) other->setChecked(false);
            });
        }
}

BOOL CDisplaySetDlg::OnInitDialog() {
    CDialogExt::OnInitDialog();
    TranslateTexts();
    // The pickers are filled here and not in the constructor, so a change made to the colour
    // members in between still shows.
    m_pWaveButton->SetColor(m_WaveColour);
    m_pCentreButton->SetColor(m_CentreColour);
    return 1;
}

void CDisplaySetDlg::TranslateTexts() { TranslateDialog(this, kTemplateDisplay); }

bool CDisplaySetDlg::DoDataExchange(bool save) {
    auto exchange = [&](int& value, QRadioButton* first, QRadioButton* second) {
        if (save) {
            // Neither radio checked gives -1. A user can reach that state, because a click on a
            // checked radio that is not exclusive unchecks it.
            value = first->isChecked() ? 0 : second->isChecked() ? 1 : -1;
        } else {
            // 0 checks the first radio and 1 the second; another value, such as -1, clears both,
            // which Qt's automatic exclusion would not allow.
            first->setChecked(value == 0);
            second->setChecked(value == 1);
        }
    };
    exchange(m_nLineWidth, m_pRadios[0], m_pRadios[1]);
    exchange(m_nCentreStyle, m_pRadios[2], m_pRadios[3]);
    // Radios hold no text that could fail to convert, so this exchange cannot be refused.
    return true;
}
