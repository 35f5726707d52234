/*
 * Builds a small fixed-size box with product texts, a version and a web link, and draws the
 * application icon in code. The constructor creates and places the controls, then runs
 * OnInitDialog, which prepares the link, translates the texts and writes the version last. That
 * order matters, because translation can replace label texts.
 */
#include "app/AboutDlg.h"

#include "app/HyperLink.h"
#include "dialogs/DialogBuild.h"
#include "dialogs/DialogTranslation.h"
#include "platform/DialogUnits.h"
#include "res/ResourceTables.h"
#include "res/resource.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

const char* const CAboutDlg::kWebAddress = "https://zyn-tovak.example/";

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing);
        // Shapes are laid out on a 32-unit grid and scaled: at size 48, s is 1.5, so the 30-unit
        // square becomes 45 pixels wide.
        const double s = size / 32.0;
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(30, 70, 140));
        g.drawRoundedRect(QRectF(1 * s, 1 * s, 30 * s, 30 * s), 5 * s, 5 * s);
        // A pile with two velocity traces.
        g.setBrush(QColor(200, 200, 200));
        g.drawRect(QRectF(6 * s, 4 * s, 5 * s, 24 * s));
        QPainterPath wave;
        wave.moveTo(14 * s, 10 * s);
        // A sine that fades to a fifth of its height by i = 16. At size 32, i = 2 gives sin(1.6),
        // about 1, times 0.9, so the point is about (16, 5.5).
        for (int i = 1; i <= 16; ++i) wave.lineTo((14 + i) * s, (10 - 5 * std::sin(i * 0.8) * (1 - i / 20.0)) * s);
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(QColor(120, 200, 255), 1.5 * s));
        g.drawPath(wave);
        g.setPen(QPen(QColor(255, 120, 120), 1.5 * s));
        g.drawPath(wave.translated(0, 12 * s));
        g.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

CAboutDlg::CAboutDlg(const CString& version, QWidget* parent) : QDialog(parent), m_strVersion(version) {
    setWindowTitle(QString::fromUtf8("关于 ZYN_KAP"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Units come from the same font the dialog is given, so positions keep step with the text
    // size.
    const DialogUnits du = DialogUnits::ForFont(DialogFont("Tahoma", 8));
    setFont(DialogFont("Tahoma", 8));
    setFixedSize(du.X(235), du.Y(76));

    auto* icon = new QLabel(this);
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    icon->setGeometry(du.Rect(11, 17, 20, 20));
    // The product name takes the whole width (its English text is long); OK sits below it.
    MakeLabel(this, IDC_ABOUT_PRODUCT, QString::fromUtf8("双速度低应变分析系统 ZYN_KAP"))->setGeometry(du.Rect(40, 8, 188, 8));
    MakeLabel(this, IDC_ABOUT_VERSION, "Version 1.0.40528")->setGeometry(du.Rect(40, 20, 140, 8));
    MakeLabel(this, IDC_ABOUT_CONTACT1, QString::fromUtf8("低应变法桩基完整性检测数据分析"))->setGeometry(du.Rect(40, 32, 140, 8));
    MakeLabel(this, IDC_ABOUT_CONTACT2, QString::fromUtf8("版权所有 (C) ZYN-TOVAK"))->setGeometry(du.Rect(40, 44, 140, 8));
    m_pLink = MakeControl<CHyperLink>(this, IDC_ABOUT_LINK);
    m_pLink->setGeometry(du.Rect(40, 56, 140, 8));
    m_pLink->SetURL(kWebAddress);
    auto* ok = MakeButton(this, IDC_OK_BUTTON, QString::fromUtf8("确定"));
    ok->setGeometry(du.Rect(186, 55, 42, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
    // If the link has no text yet, this call shows the address; a later translation changes only
    // the text, since Attach keeps an address that is already set.
    m_pLink->Attach();
    TranslateDialog(this, IDD_ABOUTBOX);
    m_pLink->Attach();   // the translated text may be the address itself
    // The version follows "Version: " whatever the language file says.
    if (auto* version = qobject_cast<QLabel*>(FindResId(this, IDC_ABOUT_VERSION)))
        version->setText("Version: " + m_strVersion);
}
