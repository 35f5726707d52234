#include "export/EmfCanvas.h"

#include "platform/DrawContext.h"
#include "platform/PromptService.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <limits>

CEmfCanvas::CEmfCanvas() = default;

CEmfCanvas::~CEmfCanvas() {
    Close();
    m_Path.clear();
}

long long CEmfCanvas::FrameHundredthsMm(unsigned pixels, int dpi) {
    if (dpi <= 0) return 0;
    return (static_cast<long long>(pixels) * 2540 + dpi / 2) / dpi;
}

EmfPaintDevice::Reference CEmfCanvas::ReferenceAt(QSize dpi) {
    // A surface of that resolution, 20 x 15 inches: whole millimetres for its pixels, so
    // that readers scale the records exactly as the frame does.
    EmfPaintDevice::Reference reference;
    reference.logicalDpi = QSize(std::max(1, dpi.width()), std::max(1, dpi.height()));
    reference.pixels = QSize(reference.logicalDpi.width() * 20, reference.logicalDpi.height() * 15);
    reference.millimetres = QSize(508, 381);
    return reference;
}

EmfPaintDevice::Reference CEmfCanvas::ScreenReference() {
    // The pages are laid out at the screen's logical resolution, whatever the monitor's
    // physical size.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().isEmpty()) return ReferenceAt(QSize(96, 96));
    return ReferenceAt(QSize(int(std::lround(screen->logicalDotsPerInchX())), int(std::lround(screen->logicalDotsPerInchY()))));
}

CDC* CEmfCanvas::Create(const CString& path, int width, int height) {
    if (m_State == 0) Close();

    // A picture of no area, or one whose frame no header can hold, cannot be made.
    if (width <= 0 || height <= 0 || path.isEmpty()) return nullptr;

    if (IsEnhancedMetafile(path)) {
        const CString text = QString::fromUtf8("文件名为%1\n的增强型图元文件已存在！\n是否需要删除重建?").arg(path);
        if (Prompts().PlainMessageBox(text, QString::fromUtf8("提示"), MB_YESNO | MB_ICONWARNING) != IDYES)
            return nullptr;
        // The old file is replaced only once the new one is complete (Close), so a
        // recording that fails leaves it as it was.
    }
    return Start(path, width, height, 0, 0);
}

CDC* CEmfCanvas::CreateInMemory(int width, int height, int frameDpiX, int frameDpiY) {
    if (m_State == 0) Close();
    m_Bytes.clear();
    if (width <= 0 || height <= 0) return nullptr;
    return Start(CString(), width, height, frameDpiX, frameDpiY);
}

CDC* CEmfCanvas::Start(const CString& path, int width, int height, int frameDpiX, int frameDpiY) {
    const EmfPaintDevice::Reference screen = ScreenReference();
    // The reference device is of the frame's resolution, so that readers map the records
    // onto the frame as they were drawn.
    const EmfPaintDevice::Reference reference =
        frameDpiX > 0 && frameDpiY > 0 ? ReferenceAt(QSize(frameDpiX, frameDpiY)) : screen;
    const long long frameWidth = FrameHundredthsMm(unsigned(width), reference.logicalDpi.width());
    const long long frameHeight = FrameHundredthsMm(unsigned(height), reference.logicalDpi.height());
    if (frameWidth > std::numeric_limits<int>::max() || frameHeight > std::numeric_limits<int>::max()) return nullptr;
    const QRect frame(QPoint(0, 0), QPoint(int(frameWidth), int(frameHeight)));
    // The description: the application's name and the picture's, each ended by a NUL,
    // with one more NUL at the end.
    const QString description = QStringLiteral("AppName") + QChar(0) + QStringLiteral("Image Description") + QChar(0) + QChar(0);

    auto device = std::make_unique<EmfPaintDevice>(path, QSize(width, height), frame, reference, description);
    if (!device->Open()) return nullptr;
    // One logical unit per device pixel; the drawing's point sizes at the screen's resolution.
    auto dc = std::make_unique<CDC>(device.get(), screen.logicalDpi.width(), screen.logicalDpi.height(), false);
    if (!dc->Painter().isActive()) return nullptr;
    m_pMetaFile = std::move(device);
    m_pDC = std::move(dc);
    m_State = 0;
    m_Path = path;
    return m_pDC.get();
}

bool CEmfCanvas::Close() {
    if (m_State != 0) return false;
    m_pDC.reset();  // ends the painter, so every record is in
    const bool written = m_pMetaFile && m_pMetaFile->Finish();
    if (written && m_Path.isEmpty()) m_Bytes = m_pMetaFile->Bytes();
    m_pMetaFile.reset();
    m_State = -1;
    return written;
}
