/*
 * Makes a label behave as a web link. Attach settles the text, address and underline; mouse events
 * set the hover and visited flags, and UpdateColour turns these into the text colour. A left click
 * goes through OpenLink, which checks the address and hands it to one opener shared by all links.
 */
#include "app/HyperLink.h"

#include "platform/Colors.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {
CHyperLink::Opener& CurrentOpener() {
    static CHyperLink::Opener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}
}  // namespace

void CHyperLink::SetOpener(Opener opener) {
    // An empty opener brings back the desktop handler, so OpenLink can call the stored function
    // without a check.
    CurrentOpener() = opener ? std::move(opener) : Opener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

void CHyperLink::SetURL(const CString& url) {
    m_strURL = url;
    setToolTip(m_strURL);
}

void CHyperLink::Attach() {
    if (m_strURL.isEmpty()) m_strURL = text();
    if (text().isEmpty()) setText(m_strURL);
    QFont f = font();
    f.setUnderline(m_bUnderline);
    setFont(f);
    setToolTip(m_strURL);
    UpdateColour();
}

bool CHyperLink::IsWebAddress(const CString& url) {
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == "http" || scheme == "https") && !u.host().isEmpty();
}

bool CHyperLink::OpenLink() {
    if (!IsWebAddress(m_strURL)) return false;
    const bool opened = CurrentOpener()(QUrl(m_strURL.trimmed(), QUrl::StrictMode));
    // The link counts as visited even when the opener fails; a refused address returns earlier and
    // leaves it unmarked.
    m_bVisited = true;
    UpdateColour();
    return opened;
}

void CHyperLink::UpdateColour() {
    const COLORREF c = m_bHovering ? m_crHoverColour : m_bVisited ? m_crVisitedColour : m_crLinkColour;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(c));
    setPalette(p);
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    m_bHovering = true;
    UpdateColour();
}

void CHyperLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    m_bHovering = false;
    UpdateColour();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A release outside the label opens nothing, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) OpenLink();
}
