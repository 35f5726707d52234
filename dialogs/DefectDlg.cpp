/*
 * Builds a window of command buttons that closes itself once the clicks add up to a full answer.
 * Each button reaches OnCommand, which stores a value, raises a flag and accepts as soon as the
 * flags suffice. The first showing runs OnInitDialog, which places the window at m_rcAnchor and
 * disables the buttons its mode does not use, so m_rcAnchor must be filled before DoModal. The
 * answer is left in the public members.
 */
#include "dialogs/DefectDlg.h"

#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "platform/NumericCast.h"
#include "res/resource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Disabled in defect mode; the table below is disabled in toe mode. Cancel is in neither table, so
// it works in both modes.
const int kToeButtons[] = {IDC_TOE_FLAT, IDC_TOE_POINTED, IDC_TOE_ENLARGED};
const int kDefectModeButtons[] = {IDC_DEFECT_HEAD,    IDC_DEFECT_NECKING, IDC_DEFECT_SEGREGATION, IDC_DEFECT_FRACTURE,
                                  IDC_DEFECT_CRACK,   IDC_DEFECT_DEFECT,  IDC_DEFECT_BULGING,     IDC_DEGREE_SLIGHT,
                                  IDC_DEGREE_NORMAL,  IDC_DEGREE_SEVERE};
}  // namespace

CDefectDlg::CDefectDlg(BYTE mode, BYTE headAllowed, QWidget* parent)
    : QDialog(parent), m_nMode(mode), m_bHeadAllowed(headAllowed) {
    SetResId(this, IDD_DEFECT);
    setWindowTitle(QStringLiteral("缺陷定义"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Auto-default is switched off because a QPushButton in a dialog has it on, and a focused
    // button would then take Enter from the default one.
    auto addButton = [this](QLayout* layout, int id, const QString& text) {
        QPushButton* b = MakeButton(this, id, text);
        b->setAutoDefault(false);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    auto* root = new QVBoxLayout(this);
    auto* types = MakeControl<QGroupBox>(this, IDC_DEFECT_TYPE_GROUP, QStringLiteral("请选择缺陷类型"));
    auto* typeRow = new QHBoxLayout(types);
    addButton(typeRow, IDC_DEFECT_NECKING, QStringLiteral("缩径(&S)"));
    addButton(typeRow, IDC_DEFECT_SEGREGATION, QStringLiteral("离析(&L)"));
    addButton(typeRow, IDC_DEFECT_FRACTURE, QStringLiteral("断裂(&D)"));
    addButton(typeRow, IDC_DEFECT_CRACK, QStringLiteral("裂纹(&C)"));
    QPushButton* defect = addButton(typeRow, IDC_DEFECT_DEFECT, QStringLiteral("缺陷(&X)"));
    addButton(typeRow, IDC_DEFECT_BULGING, QStringLiteral("扩径(&K)"));
    defect->setAutoDefault(true);
    defect->setDefault(true);
    root->addWidget(types);

    auto* lower = new QHBoxLayout;
    auto* degrees = MakeControl<QGroupBox>(this, IDC_DEFECT_DEGREE_GROUP, QStringLiteral("请选择缺陷严重程度"));
    auto* degreeRow = new QHBoxLayout(degrees);
    addButton(degreeRow, IDC_DEGREE_SLIGHT, QStringLiteral("轻微(&Q)"));
    addButton(degreeRow, IDC_DEGREE_NORMAL, QStringLiteral("普通(&G)"));
    addButton(degreeRow, IDC_DEGREE_SEVERE, QStringLiteral("严重(&Y)"));
    lower->addWidget(degrees);
    auto* head = MakeControl<QGroupBox>(this, IDC_DEFECT_HEAD_GROUP, QStringLiteral("桩头"));
    auto* headRow = new QHBoxLayout(head);
    addButton(headRow, IDC_DEFECT_HEAD, QStringLiteral("桩头(&Z)"));
    lower->addWidget(head);
    root->addLayout(lower);

    auto* bottom = new QHBoxLayout;
    auto* toes = MakeControl<QGroupBox>(this, IDC_DEFECT_TOE_GROUP, QStringLiteral("桩底类型"));
    auto* toeRow = new QHBoxLayout(toes);
    addButton(toeRow, IDC_TOE_FLAT, QStringLiteral("平底(&P)"));
    addButton(toeRow, IDC_TOE_POINTED, QStringLiteral("尖底(&I)"));
    addButton(toeRow, IDC_TOE_ENLARGED, QStringLiteral("扩底(&B)"));
    bottom->addWidget(toes);
    addButton(bottom, IDC_DEFECT_CANCEL, QStringLiteral("取消"));
    root->addLayout(bottom);
}

int CDefectDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// Each axis is decided by itself. With the anchor (500, 400)-(510, 410) and a client of 300 x 200
// the result is x = 200, y = 200 and height 200 + 15 = 215. With anchor.left = 100 there is no
// room on the left, so x becomes the anchor's right edge, 110.
CRect CDefectDlg::PlaceAtAnchor(const CRect& anchor, CSize client) {
    const int w = client.cx;
    const int h = client.cy;
    const int x = anchor.left >= w ? anchor.left - w : anchor.right;
    const int y = anchor.top >= h ? anchor.top - h : anchor.bottom;
    const int height = h + SaturatingTrunc(1.5 * double(anchor.bottom - anchor.top));
    return CRect(x, y, x + w, y + height);
}

// A window can be shown more than once, but the translation, placing and disabling are done only
// the first time, before the base class handles the event.
void CDefectDlg::showEvent(QShowEvent* event) {
    if (!m_bInitDone) {
        m_bInitDone = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDefectDlg::OnInitDialog() {
    // The translation comes before adjustSize because the new texts change the width of the
    // buttons, and PlaceAtAnchor needs the final size.
    TranslateDialog(this, IDD_DEFECT);
    adjustSize();
    const CRect rc = PlaceAtAnchor(m_rcAnchor, CSize(width(), height()));
    setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
    auto enable = [this](int id, bool on) {
        if (QWidget* w = FindResId(this, id)) w->setEnabled(on);
    };
    // Only the value 1 means defect mode; any other value leaves just the toe buttons and Cancel
    // enabled.
    if (m_nMode == 1) {
        for (int id : kToeButtons) enable(id, false);
        if (!m_bHeadAllowed) enable(IDC_DEFECT_HEAD, false);
    } else {
        for (int id : kDefectModeButtons) enable(id, false);
    }
    if (QWidget* def = FindResId(this, IDC_DEFECT_DEFECT); def && def->isEnabled()) def->setFocus();
}

// A later click on another type or degree replaces the earlier one: necking, crack, severe ends
// with type 3 and degree 2.
void CDefectDlg::OnCommand(int id) {
    switch (id) {
    case IDC_DEFECT_NECKING: m_nDefectType = 0; m_bTypeChosen = 1; break;
    case IDC_DEFECT_SEGREGATION: m_nDefectType = 1; m_bTypeChosen = 1; break;
    case IDC_DEFECT_FRACTURE: m_nDefectType = 2; m_bTypeChosen = 1; break;
    case IDC_DEFECT_CRACK: m_nDefectType = 3; m_bTypeChosen = 1; break;
    case IDC_DEFECT_DEFECT: m_nDefectType = 4; m_bTypeChosen = 1; break;
    case IDC_DEFECT_BULGING: m_nDefectType = 5; m_bTypeChosen = 1; break;
    case IDC_DEGREE_SLIGHT: m_nDegree = 0; m_bDegreeChosen = 1; break;
    case IDC_DEGREE_NORMAL: m_nDegree = 1; m_bDegreeChosen = 1; break;
    case IDC_DEGREE_SEVERE: m_nDegree = 2; m_bDegreeChosen = 1; break;
    // The head completes the choice alone, so a type clicked before it leaves m_bTypeChosen set as
    // well; a reader of the result has to expect both flags.
    case IDC_DEFECT_HEAD: m_bHeadChosen = 1; break;
    case IDC_TOE_FLAT: m_nToeType = 0; m_bToeChosen = 1; break;
    case IDC_TOE_POINTED: m_nToeType = 1; m_bToeChosen = 1; break;
    case IDC_TOE_ENLARGED: m_nToeType = 2; m_bToeChosen = 1; break;
    // Cancelling returns before the completeness test and does not clear the flags already raised,
    // so only the result of DoModal tells whether they count.
    case IDC_DEFECT_CANCEL: reject(); return;
    default: break;
    }
    if ((m_bTypeChosen && m_bDegreeChosen) || m_bHeadChosen || m_bToeChosen) accept();
}
