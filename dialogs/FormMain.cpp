// The main panel: its controls, their data exchange, its initialisation, the project
// information and the file tree (the wave and pile parameters: FormMainParams.cpp).
#include "dialogs/FormMain.h"

#include "dialogs/FormMainRules.h"

#include "dialogs/ColorEdit.h"
#include "dialogs/DialogBuild.h"
#include "dialogs/DialogExt.h"
#include "dialogs/DialogTranslation.h"
#include "dialogs/PanelFrame.h"
#include "dialogs/UpDownCtrl.h"
#include "model/StartupTables.h"
#include "model/StringHelpers.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "platform/WindowMessages.h"
#include "res/resource.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Six significant digits without trailing zeros: 12.5 gives "12.5" and 1234567 gives
// "1.23457e+06".
CString FloatText(float value) { return CLocale::FormatText("%.6g", double(value)); }

// The lenient counterpart of ParseNumber: it shows no message and reports no failure to the
// caller, and the result starts at 0 in case the conversion writes nothing.
float ParseAnsiFloat(const CString& text) {
    float value = 0.0f;
    CStringToFloat(text, &value);
    return value;
}

// The framework's number exchange: the whole text (blanks around it allowed) is a number.
bool ParseNumber(const CString& text, double& value) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

CString NumberPromptText() { return QStringLiteral("Please enter a number."); }

// The lengths that follow from the sensor depths and the pile's length.
void UpdateDerivedLengths(CPileData& data) {
    // Absolute differences, so no length turns negative when the depths are entered in reverse
    // order. With H1 = 0.5, H2 = 2.5 and a length of 20, the spacing is 2, L1 is 19.5 and L2 is
    // 17.5.
    data.m_Spacing = std::fabs(data.m_H2 - data.m_H1);
    data.m_L1 = std::fabs(data.m_Length - data.m_H1);
    data.m_L2 = std::fabs(data.m_Length - data.m_H2);
}

// A slider's new range moves its value, which is the program's change, not the user's.
void SetRangeQuietly(QSlider* slider, int lo, int hi, bool& loading) {
    // The flag ends as false whatever it was before, so code that is itself in the middle of
    // loading must raise it again after this call.
    loading = true;
    slider->setRange(lo, hi);
    loading = false;
}

// The date edits show no time of day, so the time is carried over from the stored value: a test
// made at 14:30 stays at 14:30 when its day is changed. An invalid original starts at midnight.
QDateTime WithDate(const QDateTime& original, const QDate& date) {
    QDateTime result = original.isValid() ? original : QDateTime(date, QTime(0, 0));
    result.setDate(date);
    return result;
}

}  // namespace

CFormMain::CFormMain(QWidget* parent) : CFormViewExt(parent) {
    m_nTemplateId = IDD_FORMMAIN;
    // The controls must exist before anything else here, because the exchange writes to them
    // without testing the pointers. Pile data and project may still be missing then; the exchange
    // skips their fields.
    BuildControls();
    WatchControls();
    ExchangeFormData(FALSE);
}

CFormMain::~CFormMain() {
    // Only the panel that is registered takes itself out, so destroying an old panel does not
    // unregister one that has replaced it as host.
    if (GetPanelHost() == this) SetPanelHost(nullptr);
}

// The width at which the scroll area needs no horizontal scrolling even while its vertical bar is
// showing: with contents of 300, a bar of 16 and no frame this is 316.
int CFormMain::WidestRowWidth() const {
    auto* scroll = findChild<QScrollArea*>();
    if (!scroll || !scroll->widget()) return minimumSizeHint().width();
    const int frame = 2 * scroll->frameWidth();
    return scroll->widget()->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + frame;
}

// Builds the four groups inside a scroll area, then connects the signals, and sets the slider and
// spin ranges last. The member pointers filled here are used by the other methods without a null
// test, so a control dropped from this method must also be dropped from ExchangeFormData,
// UpdatePileTypeControls and the event filter.
void CFormMain::BuildControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);

    // An id of 0 leaves the label without a resource id, so it cannot be looked up by one.
    auto label = [](QWidget* parent, const char* text, int id = 0) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        if (id) SetResId(l, id);
        return l;
    };

    // 文件列表
    auto* files = MakeControl<QGroupBox>(content, IDC_FM_FILES_GROUP, QString::fromUtf8("文件列表"));
    auto* filesLayout = new QVBoxLayout(files);
    m_pSortList = MakeControl<QComboBox>(files, IDC_FM_SORT);
    m_pTree = MakeControl<QTreeWidget>(files, IDC_FM_TREE);
    m_pTree->setHeaderHidden(true);
    m_pTree->setMinimumHeight(140);
    filesLayout->addWidget(m_pSortList);
    filesLayout->addWidget(m_pTree);
    column->addWidget(files);

    // 工程信息
    auto* project = MakeControl<QGroupBox>(content, IDC_FM_PROJECT_GROUP, QString::fromUtf8("工程信息"));
    auto* pg = new QGridLayout(project);
    m_pProjectName = MakeEdit(project, IDC_FM_PROJECT_NAME);
    m_pDetectCompany = MakeEdit(project, IDC_FM_DETECT_COMPANY);
    m_pConstructCompany = MakeEdit(project, IDC_FM_CONSTRUCT_COMPANY);
    m_pDetectMan = MakeEdit(project, IDC_FM_DETECT_MAN);
    m_pTestDate = MakeControl<QDateEdit>(project, IDC_FM_TEST_DATE);
    m_pBuildDate = MakeControl<QDateEdit>(project, IDC_FM_BUILD_DATE);
    for (QDateEdit* d : {m_pTestDate, m_pBuildDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat("yyyy-MM-dd");
    }
    int row = 0;
    struct Labelled {
        const char* text;
        int labelId;
        QWidget* control;
    };
    for (const Labelled& f : {Labelled{"工程名称", IDC_FM_PROJECT_NAME_LABEL, m_pProjectName},
                              Labelled{"检测单位", IDC_FM_DETECT_COMPANY_LABEL, m_pDetectCompany},
                              Labelled{"施工单位", IDC_FM_CONSTRUCT_COMPANY_LABEL, m_pConstructCompany},
                              Labelled{"检测人员", IDC_FM_DETECT_MAN_LABEL, m_pDetectMan},
                              Labelled{"测试日期", IDC_FM_TEST_DATE_LABEL, m_pTestDate},
                              Labelled{"施工日期", IDC_FM_BUILD_DATE_LABEL, m_pBuildDate}}) {
        pg->addWidget(label(project, f.text, f.labelId), row, 0);
        pg->addWidget(f.control, row++, 1);
    }
    column->addWidget(project);

    // 波形信息
    auto* wave = MakeControl<QGroupBox>(content, IDC_FM_WAVE_GROUP, QString::fromUtf8("波形信息"));
    auto* wg = new QGridLayout(wave);
    m_pPileNumber = MakeEdit(wave, IDC_FM_PILE_NUMBER);
    m_pHighPass = MakeEdit(wave, IDC_FM_HIGHPASS);
    m_pLowPass = MakeEdit(wave, IDC_FM_LOWPASS);
    m_pAmpEdit = MakeEdit(wave, IDC_FM_AMP_EDIT);
    m_pStartEdit = MakeEdit(wave, IDC_FM_START_EDIT);
    m_pAmpSpin = MakeControl<CUpDownCtrl>(wave, IDC_FM_AMP_SPIN);
    m_pStartSpin = MakeControl<CUpDownCtrl>(wave, IDC_FM_START_SPIN);
    m_pAmpSlider = MakeControl<QSlider>(wave, IDC_FM_AMP_SLIDER, Qt::Horizontal);
    m_pStartSlider = MakeControl<QSlider>(wave, IDC_FM_START_SLIDER, Qt::Horizontal);
    row = 0;
    wg->addWidget(label(wave, "桩号", IDC_FM_PILE_NUMBER_LABEL), row, 0);
    // The row counter moves on with the last widget of each row, so a new widget must go in before
    // the one that carries row++.
    wg->addWidget(m_pPileNumber, row++, 1, 1, 2);
    wg->addWidget(label(wave, "高通滤波(Hz)", IDC_FM_HIGHPASS_LABEL), row, 0);
    wg->addWidget(m_pHighPass, row++, 1, 1, 2);
    wg->addWidget(label(wave, "低通滤波(Hz)", IDC_FM_LOWPASS_LABEL), row, 0);
    wg->addWidget(m_pLowPass, row++, 1, 1, 2);
    wg->addWidget(label(wave, "指数放大", IDC_FM_AMP_LABEL), row, 0);
    wg->addWidget(m_pAmpEdit, row, 1);
    wg->addWidget(m_pAmpSpin, row++, 2);
    wg->addWidget(m_pAmpSlider, row++, 0, 1, 3);
    wg->addWidget(label(wave, "起始位置", IDC_FM_START_LABEL), row, 0);
    wg->addWidget(m_pStartEdit, row, 1);
    wg->addWidget(m_pStartSpin, row++, 2);
    wg->addWidget(m_pStartSlider, row++, 0, 1, 3);
    auto* applyBox = MakeControl<QGroupBox>(wave, IDC_FM_APPLY_GROUP, QString::fromUtf8("应 用 于"));
    auto* ab = new QHBoxLayout(applyBox);
    // The position in these two arrays is the value kept in m_nApplyTo: 0 for a record, 1 for a
    // pile, 2 for the project. Reordering them changes what a stored choice means.
    const char* applyTexts[3] = {"单个记录", "单根桩体", "整个工程"};
    const int applyIds[3] = {IDC_FM_APPLY_RECORD, IDC_FM_APPLY_PILE, IDC_FM_APPLY_PROJECT};
    for (int i = 0; i < 3; ++i) {
        m_pApplyTo[size_t(i)] = MakeControl<QRadioButton>(applyBox, applyIds[i], QString::fromUtf8(applyTexts[i]));
        ab->addWidget(m_pApplyTo[size_t(i)]);
    }
    wg->addWidget(applyBox, row++, 0, 1, 3);
    auto* apply = MakeButton(wave, IDC_FM_APPLY, QString::fromUtf8("应用"));
    wg->addWidget(apply, row++, 2);
    column->addWidget(wave);

    // 桩信息
    auto* pile = MakeControl<QGroupBox>(content, IDC_FM_PILE_GROUP, QString::fromUtf8("桩信息"));
    auto* kg = new QGridLayout(pile);
    m_pSpeed = MakeControl<CColorEdit>(pile, IDC_FM_SPEED);
    m_pLength = MakeControl<CColorEdit>(pile, IDC_FM_LENGTH);
    m_pClass = MakeControl<QComboBox>(pile, IDC_FM_CLASS);
    m_pGrade = MakeControl<QComboBox>(pile, IDC_FM_GRADE);
    m_pShape = MakeControl<QComboBox>(pile, IDC_FM_SHAPE);
    for (int i = 0; i < kPileShapeCount; ++i) m_pShape->addItem(PileShapeName(i, UiLanguage::IsEnglish()));
    m_pDescription = MakeControl<QPlainTextEdit>(pile, IDC_FM_DESCRIPTION);
    m_pRemarks = MakeControl<QPlainTextEdit>(pile, IDC_FM_REMARKS);
    for (QPlainTextEdit* e : {m_pDescription, m_pRemarks}) e->setFixedHeight(48);
    m_pCalib1 = MakeEdit(pile, IDC_FM_CALIB1);
    m_pCalib2 = MakeEdit(pile, IDC_FM_CALIB2);
    // The calibration values are shown only; the exchange never reads these two edits back.
    m_pCalib1->setReadOnly(true);
    m_pCalib2->setReadOnly(true);
    m_pCalib1Label = label(pile, "标系1(mv/g)", IDC_FM_CALIB1_LABEL);
    m_pCalib2Label = label(pile, "标系2(mv/g)", IDC_FM_CALIB2_LABEL);
    m_pH1 = MakeEdit(pile, IDC_FM_H1);
    m_pH2 = MakeEdit(pile, IDC_FM_H2);
    m_pL1 = MakeEdit(pile, IDC_FM_L1);
    m_pL2 = MakeEdit(pile, IDC_FM_L2);
    m_pL1->setReadOnly(true);
    m_pL2->setReadOnly(true);
    m_pL1Label = label(pile, "L1(m)", IDC_FM_L1_LABEL);
    m_pL2Label = label(pile, "L2(m)", IDC_FM_L2_LABEL);
    m_pCv = MakeEdit(pile, IDC_FM_CV);
    // This order (diameter, base, second size, second base) is shared by m_pSizes, m_SizeTexts and
    // the two size arrays of ExchangeFormData. A change in one place must be made in all of them,
    // or a size ends up in the wrong member.
    const int sizeIds[4] = {IDC_FM_DIAMETER, IDC_FM_BASE, IDC_FM_SECOND, IDC_FM_SECOND_BASE};
    for (int i = 0; i < 4; ++i) m_pSizes[size_t(i)] = MakeEdit(pile, sizeIds[i]);
    for (int i : {1, 3}) m_pSizes[size_t(i)]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_pSizes[size_t(i)]));
    m_pStar1 = label(pile, "*", IDC_FM_STAR1);
    m_pStar2 = label(pile, "*", IDC_FM_STAR2);
    row = 0;
    kg->addWidget(label(pile, "C  (m/s)", IDC_FM_SPEED_LABEL), row, 0);
    kg->addWidget(m_pSpeed, row, 1);
    kg->addWidget(label(pile, "L  (m)", IDC_FM_LENGTH_LABEL), row, 2);
    kg->addWidget(m_pLength, row++, 3);
    kg->addWidget(label(pile, "H1(m)", IDC_FM_H1_LABEL), row, 0);
    kg->addWidget(m_pH1, row, 1);
    kg->addWidget(label(pile, "H2(m)", IDC_FM_H2_LABEL), row, 2);
    kg->addWidget(m_pH2, row++, 3);
    // L1 and L2 lie in the same two grid cells, labels and edits alike, so they can be read only
    // while one of the pairs is hidden.
    kg->addWidget(m_pL1Label, row, 0);
    kg->addWidget(m_pL2Label, row, 0);
    kg->addWidget(m_pL1, row, 1);
    kg->addWidget(m_pL2, row, 1);
    kg->addWidget(label(pile, "Cv(m/s)", IDC_FM_CV_LABEL), row, 2);
    kg->addWidget(m_pCv, row++, 3);
    kg->addWidget(label(pile, "桩类别", IDC_FM_CLASS_LABEL), row, 0);
    kg->addWidget(m_pClass, row, 1);
    kg->addWidget(label(pile, "砼等级", IDC_FM_GRADE_LABEL), row, 2);
    kg->addWidget(m_pGrade, row++, 3);
    kg->addWidget(label(pile, "桩型", IDC_FM_SHAPE_LABEL), row, 0);
    kg->addWidget(m_pShape, row++, 1);
    kg->addWidget(label(pile, "桩径(mm)", IDC_FM_DIAMETER_LABEL), row, 0);
    kg->addWidget(m_pSizes[0], row, 1);
    kg->addWidget(m_pStar1, row, 2);
    kg->addWidget(m_pSizes[2], row++, 3);
    kg->addWidget(label(pile, "扩底(mm)", IDC_FM_BASE_LABEL), row, 0);
    kg->addWidget(m_pSizes[1], row, 1);
    kg->addWidget(m_pStar2, row, 2);
    kg->addWidget(m_pSizes[3], row++, 3);
    kg->addWidget(m_pCalib1Label, row, 0);
    kg->addWidget(m_pCalib1, row, 1);
    kg->addWidget(m_pCalib2Label, row, 2);
    kg->addWidget(m_pCalib2, row++, 3);
    kg->addWidget(label(pile, "描述", IDC_FM_DESCRIPTION_LABEL), row++, 0, 1, 4);
    kg->addWidget(m_pDescription, row++, 0, 1, 4);
    kg->addWidget(label(pile, "备注", IDC_FM_REMARKS_LABEL), row++, 0, 1, 4);
    kg->addWidget(m_pRemarks, row++, 0, 1, 4);
    column->addWidget(pile);
    column->addStretch(1);

    // Every field kept with the file or the project marks the document changed as soon as
    // the user changes it, so that leaving the file or the program offers to save it.
    for (QLineEdit* edit : {m_pProjectName, m_pDetectCompany, m_pConstructCompany, m_pDetectMan, m_pPileNumber,
                            m_pHighPass, m_pLowPass, m_pAmpEdit, m_pStartEdit, static_cast<QLineEdit*>(m_pSpeed),
                            static_cast<QLineEdit*>(m_pLength), m_pH1, m_pH2, m_pCv, m_pSizes[0], m_pSizes[1],
                            m_pSizes[2], m_pSizes[3]})
        connect(edit, &QLineEdit::textEdited, this, [this] { MarkChangedByUser(); });
    // Unlike textEdited above, dateChanged and the textChanged of the plain text edits also fire
    // when the program fills the controls. MarkChangedByUser therefore tests m_bLoading; otherwise
    // merely showing a file would mark it as changed.
    for (QDateEdit* date : {m_pTestDate, m_pBuildDate})
        connect(date, &QDateEdit::dateChanged, this, [this] { MarkChangedByUser(); });
    for (QPlainTextEdit* text : {m_pDescription, m_pRemarks})
        connect(text, &QPlainTextEdit::textChanged, this, [this] { MarkChangedByUser(); });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the combo boxes does not reach these handlers.
    for (QComboBox* combo : {m_pClass, m_pGrade, m_pShape})
        connect(combo, &QComboBox::activated, this, [this] { MarkChangedByUser(); });

    // The notifications.
    connect(m_pSortList, &QComboBox::activated, this, [this](int item) { Guarded([&] { OnSortChanged(item); }); });
    // The choice is handled once the tree has finished its notification: opening a
    // file builds the tree again, which must not happen under the tree's own signal.
    // Several changes before it runs are one choice: the item current by then.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this] {
        // The loading flag is tested now and not in the queued call, because by the time that call
        // runs the program's own change of the tree is over and the flag is down again.
        if (m_bLoading || m_bTreeChoicePending) return;
        m_bTreeChoicePending = true;
        // The pending flag is cleared before the handler runs, so a choice made while a file is
        // being opened is queued anew and not lost.
        QMetaObject::invokeMethod(this, [this] {
            m_bTreeChoicePending = false;
            Guarded([&] { OnTreeSelChanged(); });
        }, Qt::QueuedConnection);
    });
    connect(m_pTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // Only the project's root item has no parent; the file items keep their own icon.
        if (!item->parent()) item->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    });
    connect(m_pTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!item->parent()) item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    });
    for (QComboBox* combo : {m_pClass, m_pGrade}) {
        connect(combo, &QComboBox::activated, this, [this] {
            Guarded([&] {
                // The choice has to be in the pile data before the views are refreshed, since the
                // refresh is meant to show the new class or grade.
                ExchangeFormData(TRUE);
                Refresh(RefreshCode::Analysis);
            });
        });
    }
    connect(m_pShape, &QComboBox::activated, this, [this](int index) {
        Guarded([&] {
            // The new shape is stored first because both following calls work from it: one decides
            // which size fields can be used, the other fills them from the data.
            if (m_PileData) m_PileData->m_ShapeIndex = index;
            UpdatePileTypeControls();
            ExchangeFormData(FALSE);
            Refresh(RefreshCode::Analysis);
        });
    });
    // The conclusion and the remarks are kept as they are typed: a later rewrite of the
    // controls from the data must not take back what was typed.
    for (QPlainTextEdit* text : {m_pDescription, m_pRemarks})
        connect(text, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_bLoading) Guarded([&] { ExchangeFormData(TRUE); });
        });
    for (int i = 0; i < 3; ++i)
        connect(m_pApplyTo[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // Choosing one radio button toggles two, the old one off and the new one on. Only the
            // one going on sets the choice.
            if (on && !m_bLoading) m_nApplyTo = i;
        });
    connect(apply, &QPushButton::clicked, this, [this] { Guarded([&] { OnApplyWaveParams(); }); });
    connect(m_pAmpSpin, &CUpDownCtrl::Stepped, this, [this](int d) { Guarded([&] { OnAmpSpin(d); }); });
    connect(m_pStartSpin, &CUpDownCtrl::Stepped, this, [this](int d) { Guarded([&] { OnStartSpin(d); }); });
    connect(m_pAmpSlider, &QSlider::valueChanged, this, [this](int p) {
        if (!m_bLoading) Guarded([&] { OnAmpSlider(p); });
    });
    connect(m_pStartSlider, &QSlider::valueChanged, this, [this](int p) {
        if (!m_bLoading) Guarded([&] { OnStartSlider(p); });
    });
    // The handlers are connected by now, and a new range can move a slider's value. The quiet
    // variant keeps that from being taken for a user's setting.
    SetRangeQuietly(m_pAmpSlider, 1, 100, m_bLoading);
    SetRangeQuietly(m_pStartSlider, 1, 100, m_bLoading);
    m_pAmpSpin->SetRange(1, 100);
    m_pStartSpin->SetRange(1, 100);
}

// ---- state ----

void CFormMain::MarkChangedByUser() {
    // Callers need not test anything: changes made by the program and changes without a document
    // are dropped here.
    if (!m_bLoading && m_pDocument) m_pDocument->SetModifiedFlag(true);
}

bool CFormMain::IsLoaded() const {
    // The document and the pile data are tested before they are used, and a file without records
    // does not count as loaded, so code behind this test may rely on at least one record.
    return m_pDocument && m_PileData && m_pDocument->m_bLoaded && !m_PileData->m_Records.empty();
}

CPileWave* CFormMain::CurrentRecordOrNull() const {
    // Null without a loaded file; callers test the result before they read from it.
    return IsLoaded() ? m_PileData->Record(m_PileData->m_CurrentRecord) : nullptr;
}

bool CFormMain::ReportMode() const { return m_pDocument && m_pDocument->ReportMode; }

void CFormMain::Refresh(int code) {
    if (m_pFrame) m_pFrame->RefreshViews(code);
}

int CFormMain::RunModal(QDialog& dialog) {
    // An installed runner takes the place of the modal loop altogether and supplies the result
    // itself.
    if (m_ModalRunner) return m_ModalRunner(dialog);
    auto* ext = qobject_cast<CDialogExt*>(&dialog);
    // Both branches end in IDOK or IDCANCEL, so callers compare with these and never with
    // QDialog's own codes.
    return ext ? ext->DoModal() : (dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL);
}

void CFormMain::Guarded(const std::function<void()>& handler) {
    // Handlers run inside Qt's signal and event delivery, which an exception must not cross, so it
    // ends here as a message. The handler is called before this method returns, which is why the
    // lambdas may capture locals by reference. After an exception the remaining steps of that
    // handler have not run.
    try {
        handler();
    } catch (const CFileException& e) {
        ReportFileException(e);
    } catch (const std::exception& e) {
        Prompts().PlainMessageBox(QString::fromLocal8Bit(e.what()), AppMessageCaption(), MB_OK | MB_ICONSTOP);
    }
}

// ---- data exchange ----

BOOL CFormMain::ExchangeFormData(BOOL save) {
    // FALSE writes the data to the controls, TRUE reads the controls into the data. Pile data and
    // project are optional in both directions. The cut-offs, amplification, start position and
    // apply choice travel through the panel's own members, not through the pile data, so whoever
    // changes the current record has to load those members before a FALSE exchange.
    CPileData* data = m_PileData;
    CProjectInfo* project = m_Project;
    if (!save) {
        if (data) {
            // For shape 2 the first two sizes are shown blank, matching the fields
            // UpdatePileTypeControls disables. The other two texts stay as they were, as their
            // fields are hidden for that shape.
            if (data->m_ShapeIndex == 2) {
                m_SizeTexts[0].clear();
                m_SizeTexts[1].clear();
            } else {
                const float sizes[4] = {data->m_Diameter, data->m_BaseSize, data->m_SecondSize, data->m_SecondBaseSize};
                for (int i = 0; i < 4; ++i) m_SizeTexts[size_t(i)] = CLocale::FormatText("%.3f", double(sizes[i]));
            }
            // The derived lengths are brought up to date in this direction as well, before L1 and
            // L2 are shown further down.
            UpdateDerivedLengths(*data);
        }
        // From here to the reset, the signals of the sliders, dates, texts and radio buttons are
        // the program's own and their handlers must not act on them.
        m_bLoading = true;
        if (project) {
            m_pProjectName->setText(project->ProjectName);
            m_pDetectCompany->setText(project->DetectCompany);
            m_pConstructCompany->setText(project->ConstructCompany);
            m_pDetectMan->setText(project->DetectMan);
        }
        if (data) {
            m_pTestDate->setDate(data->m_TestDate.date());
            m_pBuildDate->setDate(data->m_BuildDate.date());
            m_pPileNumber->setText(data->m_PileNumber);
        }
        m_pHighPass->setText(QString::number(m_nHighPass));
        m_pLowPass->setText(QString::number(m_nLowPass));
        // A slider limits the value to its range while the edit shows the member itself: with a
        // range of 1 to 100 and a value of 150, the slider stands at 100 and the edit reads 150.
        // The loading flag keeps the slider from writing 100 back to the member.
        m_pAmpSlider->setValue(m_nAmplification);
        m_pStartSlider->setValue(m_nStartPosition);
        m_pAmpEdit->setText(QString::number(m_nAmplification));
        m_pStartEdit->setText(QString::number(m_nStartPosition));
        if (m_nApplyTo >= 0 && m_nApplyTo < 3) m_pApplyTo[size_t(m_nApplyTo)]->setChecked(true);
        if (data) {
            m_pSpeed->SetWindowText(QString::number(data->m_WaveSpeed));
            m_pLength->SetWindowText(FloatText(data->m_Length));
            const int cls = m_pClass->findText(data->m_ClassText);
            // A class text that is not in the list shows the first entry, and an empty list shows
            // no selection.
            m_pClass->setCurrentIndex(cls >= 0 ? cls : (m_pClass->count() > 0 ? 0 : -1));
            // A grade outside the list shows as no selection. The TRUE exchange skips a combo box
            // without a selection, so such an index stays in the data unchanged until the user
            // picks a grade.
            m_pGrade->setCurrentIndex(data->m_GradeIndex >= 0 && data->m_GradeIndex < m_pGrade->count() ? data->m_GradeIndex : -1);
            // The text is set only when it differs, because setPlainText moves the cursor to the
            // start and drops the undo history.
            if (m_pDescription->toPlainText() != data->m_Description) m_pDescription->setPlainText(data->m_Description);
            if (m_pRemarks->toPlainText() != data->m_Remarks) m_pRemarks->setPlainText(data->m_Remarks);
            m_pShape->setCurrentIndex(data->m_ShapeIndex >= 0 && data->m_ShapeIndex < 3 ? data->m_ShapeIndex : -1);
            m_pCalib1->setText(FloatText(data->m_MaterialValues[3]));
            m_pCalib2->setText(FloatText(data->m_MaterialValues[4]));
            m_pH1->setText(FloatText(data->m_H1));
            m_pH2->setText(FloatText(data->m_H2));
            m_pL1->setText(FloatText(data->m_L1));
            m_pL2->setText(FloatText(data->m_L2));
            m_pCv->setText(FloatText(data->m_Cv));
        }
        // Written even without pile data; the texts are then those the last TRUE exchange took
        // from the fields.
        for (int i = 0; i < 4; ++i) m_pSizes[size_t(i)]->setText(m_SizeTexts[size_t(i)]);
        m_bLoading = false;
        FormatLengthFields();
        return TRUE;
    }

    // Controls to data: every value is read first, so that one that cannot be read
    // leaves all the data as they were.
    // Without pile data the pile fields are not read.
    struct IntField { QLineEdit* edit; int value; };
    // The code below takes the results by position: 0 high pass, 1 low pass, 2 amplification, 3
    // start position, 4 wave speed. New fields go at the end.
    IntField ints[] = {{m_pHighPass, 0}, {m_pLowPass, 0}, {m_pAmpEdit, 0}, {m_pStartEdit, 0}, {m_pSpeed, 0}};
    for (IntField& f : ints) {
        if (!data && f.edit == m_pSpeed) continue;
        if (!ParseDialogInt(f.edit->text(), f.value)) {
            // The first unreadable field ends the exchange with its message and the focus, so the
            // user meets one message at a time.
            ReportNotAnInteger(f.edit);
            return FALSE;
        }
    }
    struct FloatField { QLineEdit* edit; double value; };
    // Also taken by position: length, H1, H2, Cv.
    FloatField floats[] = {{m_pLength, 0}, {m_pH1, 0}, {m_pH2, 0}, {m_pCv, 0}};
    for (FloatField& f : floats) {
        if (!data) break;
        if (!ParseNumber(f.edit->text(), f.value)) {
            Prompts().PlainMessageBox(NumberPromptText(), AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
            f.edit->setFocus(Qt::OtherFocusReason);
            return FALSE;
        }
    }
    // Storing starts here. No step below returns FALSE, which is what keeps a refused exchange
    // from leaving half of the values changed; a new check belongs above this line.
    if (project) {
        project->ProjectName = m_pProjectName->text();
        project->DetectCompany = m_pDetectCompany->text();
        project->ConstructCompany = m_pConstructCompany->text();
        project->DetectMan = m_pDetectMan->text();
    }
    // A cut-off beyond what a record takes is kept at the limit, and the field shows it:
    // the record (and so the file) never holds a cut-off its filter refuses.
    m_nHighPass = std::clamp(ints[0].value, 0, PanelRules::kMaxCutoff);
    m_nLowPass = std::clamp(ints[1].value, 0, PanelRules::kMaxCutoff);
    m_bLoading = true;
    // Negative input is limited too: -5 is stored as 0 and the field is rewritten to "0". A value
    // within the limits leaves its field untouched.
    if (m_nHighPass != ints[0].value) m_pHighPass->setText(QString::number(m_nHighPass));
    if (m_nLowPass != ints[1].value) m_pLowPass->setText(QString::number(m_nLowPass));
    m_bLoading = false;
    m_nAmplification = ints[2].value;
    m_nStartPosition = ints[3].value;
    for (int i = 0; i < 3; ++i)
        if (m_pApplyTo[size_t(i)]->isChecked()) m_nApplyTo = i;
    // The size texts are kept as typed, before the test for pile data, so that without a pile the
    // next FALSE exchange can still show them.
    for (int i = 0; i < 4; ++i) m_SizeTexts[size_t(i)] = m_pSizes[size_t(i)]->text();
    // Without pile data the exchange is complete once the project and the panel's own members are
    // stored.
    if (!data) return TRUE;
    data->m_TestDate = WithDate(data->m_TestDate, m_pTestDate->date());
    data->m_BuildDate = WithDate(data->m_BuildDate, m_pBuildDate->date());
    data->m_PileNumber = m_pPileNumber->text();
    data->m_WaveSpeed = ints[4].value;
    data->m_Length = float(floats[0].value);
    // The class is stored by its text and the grade by its index, so reordering the grade list
    // changes the meaning of stored data while reordering the classes does not.
    if (m_pClass->currentIndex() >= 0) data->m_ClassText = m_pClass->currentText();
    if (m_pGrade->currentIndex() >= 0) data->m_GradeIndex = m_pGrade->currentIndex();
    data->m_Description = m_pDescription->toPlainText();
    data->m_Remarks = m_pRemarks->toPlainText();
    if (m_pShape->currentIndex() >= 0) data->m_ShapeIndex = m_pShape->currentIndex();
    data->m_H1 = float(floats[1].value);
    data->m_H2 = float(floats[2].value);
    data->m_Cv = float(floats[3].value);
    // L1 and L2 are read-only and not read from their fields; they follow from the length and
    // depths just stored, so this must come after them.
    UpdateDerivedLengths(*data);
    float* sizes[4] = {&data->m_Diameter, &data->m_BaseSize, &data->m_SecondSize, &data->m_SecondBaseSize};
    // The sizes are the only numbers read without a check that can refuse them, so text that is no
    // number raises no message here.
    for (int i = 0; i < 4; ++i) *sizes[i] = ParseAnsiFloat(m_SizeTexts[size_t(i)]);
    if (project) data->m_ProjectName = project->ProjectName;
    return TRUE;
}

// Rewrites the five length fields with two decimals: 12.3456 becomes "12.35". The next TRUE
// exchange reads the length and the depths from these texts, so it gets the shortened values.
// setText raises no textEdited, so this does not mark the document as changed.
void CFormMain::FormatLengthFields() {
    for (QLineEdit* e : {m_pH1, m_pH2, m_pL1, static_cast<QLineEdit*>(m_pLength), m_pL2})
        e->setText(CLocale::FormatText("%.2f", double(ParseAnsiFloat(e->text()))));
}

void CFormMain::UpdatePileTypeControls() {
    // Shape 2 disables the first pair of sizes, and only shape 1 shows the second pair with its
    // stars. For shape 0, which also stands for a missing pile, the first pair is enabled and the
    // second is hidden.
    const int type = m_PileData ? m_PileData->m_ShapeIndex : 0;
    m_pSizes[0]->setEnabled(type != 2);
    m_pSizes[1]->setEnabled(type != 2);
    for (QWidget* w : {static_cast<QWidget*>(m_pSizes[2]), static_cast<QWidget*>(m_pStar1),
                       static_cast<QWidget*>(m_pSizes[3]), static_cast<QWidget*>(m_pStar2)})
        w->setVisible(type == 1);
}

// ---- initialisation ----

void CFormMain::SetStartRanges(const CPileWave* record) {
    // These are the ranges while there is no record.
    int lo = 1, hi = 100, upper = 100;
    if (record) {
        const PanelRules::StartRange r = PanelRules::StartRangeOf(*record);
        lo = r.lo;
        hi = r.hi;
        upper = r.upper;
    }
    // The spin and the slider share the lower end but not the upper one: the spin stops at hi, the
    // slider at upper.
    m_pStartSpin->SetRange(lo, hi);
    SetRangeQuietly(m_pStartSlider, lo, upper, m_bLoading);
}

void CFormMain::OnInitialUpdate() {
    // The pending document is taken over only at the first initialisation. The pile data and the
    // project are parts of the document, not copies, so these two pointers are valid only as long
    // as it lives, and they keep pointing at the current file after another one is opened into it.
    if (m_bFirstInit && m_pPendingDocument) {
        m_pDocument = m_pPendingDocument;
        m_PileData = &m_pDocument->m_PileData;
        m_Project = &m_pDocument->m_Project;
    }
    // The translation comes before every text set by code below; run later, it could replace the
    // calibration labels and their units.
    TranslateDialog(this, IDS_FORMMAIN_SECTION);
    if (m_bFirstInit) {
        const bool english = UiLanguage::IsEnglish();
        m_pSortList->clear();
        m_pSortList->addItems(english ? QStringList{"FileName", "Date"}
                                      : QStringList{QString::fromUtf8("文件名"), QString::fromUtf8("实验日期")});
        m_pSortList->setCurrentIndex(0);
        m_pAmpSpin->SetRange(1, 100);
        SetRangeQuietly(m_pAmpSlider, 1, 100, m_bLoading);
        if (const CPileWave* record = CurrentRecordOrNull()) {
            // The start position comes from the record here, while the ranges around it are set by
            // the next call.
            m_nStartPosition = record->m_GainStart;
            SetStartRanges(record);
            SetHighlight(m_PileData->m_LengthDrives == 1, m_PileData->m_LengthDrives != 1);
        } else {
            SetStartRanges(nullptr);
        }
        // The class and grade lists are filled before anything is selected, because both the
        // search by text and the index need the finished list. Clearing first keeps the entries
        // from doubling.
        m_pClass->clear();
        for (int i = 0; i < 4; ++i) m_pClass->addItem(IntegrityClassName(i));
        m_pGrade->clear();
        for (int i = 0; i < kConcreteGradeCount; ++i) m_pGrade->addItem(ConcreteGradeName(i));
        if (m_PileData) {
            const int cls = m_pClass->findText(m_PileData->m_ClassText);
            m_pClass->setCurrentIndex(cls >= 0 ? cls : 0);
            // An index outside the list is moved to its nearest end for display: -1 selects the
            // first grade. The pile data keep their own index at this point.
            m_pGrade->setCurrentIndex(std::clamp(m_PileData->m_GradeIndex, 0, kConcreteGradeCount - 1));
        }
        RefreshFileTree();
        // The first run ends only after the tree is built. OnTreeSelChanged tests this flag before
        // it treats a chosen file as the one already open.
        m_bFirstInit = 0;
        UpdatePileTypeControls();
    } else {
        RefreshFileTree();   // the document's update of the views
    }
    // The calibration labels follow the channel flags of the parameter block.
    auto channelFlag = [this](int channel) {
        // Each channel has its own half of the parameter block, with the flag at the same place in
        // each: channel 0 reads at CarriedAt, channel 1 at HalfSize + CarriedAt. Without pile data
        // both flags are false and the labels show mv/g.
        return m_PileData && m_PileData->m_Params.Int(channel * PileParamBlock::HalfSize + PileParamBlock::CarriedAt) != 0;
    };
    const bool flag1 = channelFlag(0);
    const bool flag2 = channelFlag(1);
    // Set after the translation, so the English twins are chosen here.
    const bool english = UiLanguage::IsEnglish();
    const char* unit1 = flag1 ? "(mv/m/s)" : "(mv/g)";
    const char* unit2 = flag2 ? "(mv/m/s)" : "(mv/g)";
    m_pCalib1Label->setText(QString::fromUtf8(english ? "Calib1" : "标系1") + unit1);
    m_pCalib2Label->setText(QString::fromUtf8(english ? "Calib2" : "标系2") + unit2);
    FormatLengthFields();
}

// ---- the file tree ----

void CFormMain::RefreshFileTree() {
    // The count is built up again by the loop below, so it has to start from 0 or every rebuild
    // would add to it.
    if (m_pDocument) m_pDocument->m_AnalysedCount = 0;
    m_bLoading = true;
    m_pTree->clear();
    // clear() has deleted the items, so the remembered pointer must go with them. It stays null
    // when the open file is not in the project.
    m_pCurrentTreeItem = nullptr;
    if (m_Project) {
        auto* root = new QTreeWidgetItem(m_pTree, QStringList{m_Project->GetProjectPath()});
        root->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
        // The items are made first and handed to the tree in one call: a project of
        // thousands of files would otherwise lay the tree out again for every one.
        const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(m_Project->m_Files.size()));
        QTreeWidgetItem* current = nullptr;
        for (const PileFileEntry& entry : m_Project->m_Files) {
            CString text = entry.Name;
            if (entry.IsAnalyzed) {
                // The star marks an analysed file in the tree only and is no part of its name.
                // OnTreeSelChanged and MarkTreeItemAnalysed take it off again before they look the
                // file up.
                text += "*";
                if (m_pDocument) ++m_pDocument->m_AnalysedCount;
            }
            auto* item = new QTreeWidgetItem(QStringList{text});
            item->setIcon(0, fileIcon);
            // The open file is recognised by its path, not its name, so two files of the same name
            // in different folders are told apart.
            if (m_PileData && entry.Path == m_PileData->m_Path) current = item;
            items.append(item);
        }
        root->addChildren(items);
        root->setExpanded(true);
        if (current) {
            // Selected only now because the item must belong to the tree first. The loading flag
            // is still up, so this selection does not open the file again.
            m_pTree->setCurrentItem(current);
            m_pCurrentTreeItem = current;
        }
    }
    m_bLoading = false;
    m_pTree->setFocus(Qt::OtherFocusReason);
}

void CFormMain::OnSortChanged(int item) {
    if (!m_Project) return;
    // The entry's position differs from the sort code: entry 0 sorts by code 0 and entry 1 by code
    // 2. The tree shows the files in the project's order, so it is rebuilt after the sort.
    if (item == 0) m_Project->SortFiles(0);
    else if (item == 1) m_Project->SortFiles(2);
    RefreshFileTree();
}

void CFormMain::OnTreeSelChanged() {
    // This runs queued, so it takes the item current now, which may differ from the one that
    // raised the signal. The root has no parent and stands for no file.
    QTreeWidgetItem* item = m_pTree->currentItem();
    if (!item || !item->parent() || !m_Project) return;
    CString name = item->text(0);
    if (name.isEmpty()) return;
    // A single star is taken off, so "P12*" is looked up as "P12".
    if (name.endsWith('*')) name.chop(1);
    const CString path = m_Project->GetPathByName(name);
    // Choosing the file that is already open reads nothing from disk; the controls are only filled
    // again from its data.
    if (m_PileData && path == m_PileData->m_Path && !m_bFirstInit) {
        m_pCurrentTreeItem = item;
        ExchangeFormData(FALSE);
        return;
    }
    // Cancel on the save question keeps the open file: nothing of the panel is rewritten.
    if (!OpenSelectedFile(path)) return;
    // Opening can rebuild the tree and delete the item read above, so it must not be used from
    // here on.
    if (m_pFrame) m_pFrame->UpdateCaption();
    m_pTree->setFocus(Qt::OtherFocusReason);
}

bool CFormMain::OpenSelectedFile(const CString& path) {
    // The result is false only when the user cancels the save question. Without a document or
    // frame, and after a failed open, it is true, so callers cannot take true to mean that the
    // file is open.
    if (!m_pDocument || !m_pFrame) return true;
    if (m_pDocument->m_bLoaded && m_pDocument->IsModified()) {
        if (!m_pFrame->PromptSaveChanges()) {
            // Cancel: the open file stays with its changes, and the tree shows it again.
            m_bLoading = true;
            // Under the loading flag, going back to the old item does not count as a new choice;
            // otherwise it would queue another selection.
            if (m_pCurrentTreeItem) m_pTree->setCurrentItem(m_pCurrentTreeItem);
            m_bLoading = false;
            return false;
        }
        // The question has been answered, so the old contents no longer count as unsaved when the
        // next file is opened over them.
        m_pDocument->SetModifiedFlag(false);
    }
    // Taken before the open, because m_PileData refers to the document's own pile data, which hold
    // the new file afterwards.
    const BYTE drives = m_PileData->m_LengthDrives;
    // The program's own open road: the document reads the file, the project, and
    // tells the frame and this panel (a failed open reports itself).
    if (path.isEmpty() || !m_pFrame->OpenDocumentFile(path) || m_PileData->m_Records.empty()) {
        // The tree shows the file that is open.
        RefreshFileTree();
        return true;
    }
    // Decided before SetCurveMode below can change the mode, and acted upon only at the end, once
    // the panel and the curves are set up for the new file.
    const bool backToMain = m_pFrame->GetAnalysisMode() != 0 && m_PileData->m_CurveMode != 2;
    // Parameters applied to the whole project reach a file when it is opened, and only while it
    // has no analysis, so that analysed files keep the settings they were analysed with.
    if (m_ProjectApply.flag && !m_PileData->m_HasAnalysis) {
        m_nHighPass = m_ProjectApply.highPass;
        m_nLowPass = m_ProjectApply.lowPass;
        m_nAmplification = m_ProjectApply.amplification;
        m_nStartPosition = m_ProjectApply.startPosition;
        ApplyWaveParamsToPile();
    }
    // A negative record number falls back to the first record. The members are then read from the
    // record itself, also after the project's parameters were applied, so the panel shows what the
    // record holds.
    const int current = m_PileData->m_CurrentRecord;
    if (const CPileWave* record = m_PileData->Record(current < 0 ? 0 : current)) {
        m_nHighPass = record->m_HighPass;
        m_nLowPass = record->m_LowPass;
        m_nAmplification = record->m_Gain;
        m_pDocument->FillWave = record->m_FillMode;
    }
    // A file without an analysis goes on with the setting of the file before it: if that had 1,
    // this one gets 1 as well. An analysed file keeps its own.
    if (!m_PileData->m_HasAnalysis) m_PileData->m_LengthDrives = drives;
    if (m_PileData->m_CurveMode != 2) SetHighlight(m_PileData->m_LengthDrives == 1, m_PileData->m_LengthDrives != 1);
    else SetHighlight(false, false);
    // This has to follow the loading of the members above, since the exchange shows the members
    // and not the record.
    ExchangeFormData(FALSE);
    ExchangeRecordParams(TRUE);
    SetCurveMode(m_pDocument->m_CurveMode);
    m_pFrame->SetCurveSelection(m_pDocument->m_CurveSelection);
    if (backToMain) m_pFrame->OnViewMain();
    UpdatePileTypeControls();
    // Opening may have rebuilt the tree, so the item is asked for again and not carried over from
    // before.
    m_pCurrentTreeItem = m_pTree->currentItem();
    return true;
}

void CFormMain::MarkTreeItemAnalysed(BOOL analysed) {
    // Changes one item in place instead of rebuilding the tree, keeping the star, the project's
    // entry and the count in step. TRUE expects an item that has no star yet, since it adds one
    // and counts it without looking. FALSE may be repeated: the count drops only when a star was
    // there.
    QTreeWidgetItem* item = m_pCurrentTreeItem;
    if (!item || !m_Project) return;
    CString text = item->text(0);
    if (analysed) {
        // The project gets the plain file name, so this call must come before the star is added.
        m_Project->RefreshEntries(text);
        text += "*";
        if (m_pDocument) ++m_pDocument->m_AnalysedCount;
    } else {
        if (text.endsWith('*')) {
            text.chop(1);
            if (m_pDocument) --m_pDocument->m_AnalysedCount;
        }
        m_Project->RefreshEntries(text);
    }
    item->setText(0, text);
}

// ---- keys, focus and tooltips ----

bool CFormMain::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const int id = ResIdOf(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A key that a control ignores goes on to its parents, which would pass here again.
        // Comparing with the focus widget handles each press once.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && widget && widget == QApplication::focusWidget()) {
            Guarded([&] { OnEnterKey(widget); });
            return true;   // every Enter is the panel's
        }
        break;
    }
    case QEvent::ToolTip:
        // The project texts show in full when the edit is too narrow for them.
        if (id == IDC_FM_PROJECT_NAME || id == IDC_FM_DETECT_COMPANY || id == IDC_FM_CONSTRUCT_COMPANY ||
            id == IDC_FM_DETECT_MAN) {
            // The cast relies on BuildControls giving these four ids to line edits; the labels
            // beside them have ids of their own.
            auto* edit = static_cast<QLineEdit*>(watched);
            if (edit->text().isEmpty()) QToolTip::hideText();
            else QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), edit->text(), edit);
            return true;
        }
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Activating the window or closing a popup gives the focus back; that is no entry.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        // What entering a field does depends on the field: the amplification and start edits raise
        // their flag and store the panel, the depths remember their text for a possible return,
        // and length and speed apply their change. The event is not consumed, so the control still
        // receives its focus.
        Guarded([&] {
            if (id == IDC_FM_AMP_EDIT || id == IDC_FM_START_EDIT) {
                (id == IDC_FM_AMP_EDIT ? m_bAmpEditFlag : m_bStartEditFlag) = 1;
                ExchangeFormData(TRUE);
            } else if (id == IDC_FM_H1) {
                m_SavedH1 = m_pH1->text();
            } else if (id == IDC_FM_H2) {
                m_SavedH2 = m_pH2->text();
            } else if (id == IDC_FM_LENGTH) {
                ApplyLengthChange();
            } else if (id == IDC_FM_SPEED) {
                ApplySpeedChange();
            }
        });
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        if (id == IDC_FM_AMP_EDIT || id == IDC_FM_START_EDIT) {
            (id == IDC_FM_AMP_EDIT ? m_bAmpEditFlag : m_bStartEditFlag) = 0;
            // The fields are filled from the members again, so text that was typed but not taken
            // over disappears when the edit is left.
            ExchangeFormData(FALSE);
        } else if (id == IDC_FM_H1 || id == IDC_FM_H2) {
            widget->update();
            // A raised flag means the new depth stands, and it is used up here. Otherwise the text
            // saved on entry comes back: with 0.50 on entry, typing 0.80 and leaving the field
            // shows 0.50 again.
            if (m_bSensorDepthFlag) m_bSensorDepthFlag = 0;
            else (id == IDC_FM_H1 ? m_pH1 : m_pH2)->setText(id == IDC_FM_H1 ? m_SavedH1 : m_SavedH2);
        } else if (id == IDC_FM_PROJECT_NAME || id == IDC_FM_DETECT_COMPANY || id == IDC_FM_CONSTRUCT_COMPANY ||
                   id == IDC_FM_DETECT_MAN || id == IDC_FM_DIAMETER || id == IDC_FM_SECOND) {
            // The exchange reads the whole panel, not just the field being left, so an unreadable
            // number elsewhere is reported here and takes the focus.
            Guarded([&] { ExchangeFormData(TRUE); });
        }
        break;
    }
    default: break;
    }
    return CFormViewExt::eventFilter(watched, event);
}
