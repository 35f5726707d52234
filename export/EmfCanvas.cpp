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

long long CEmfCanvas::FrameMillimetres(unsigned pixels, int screenMillimetres, int screenPixels) {
    if (screenPixels <= 0) return 0;
    return static_cast<long long>(pixels) * screenMillimetres / screenPixels;
}

EmfPaintDevice::Reference CEmfCanvas::ScreenReference() {
    EmfPaintDevice::Reference reference;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && !screen->geometry().isEmpty()) {
        reference.pixels = screen->geometry().size();
        reference.logicalDpi = QSize(int(std::lround(screen->logicalDotsPerInchX())),
                                     int(std::lround(screen->logicalDotsPerInchY())));
        const QSizeF mm = screen->physicalSize();
        if (mm.width() >= 1 && mm.height() >= 1)
            reference.millimetres = QSize(int(std::lround(mm.width())), int(std::lround(mm.height())));
        else
            reference.millimetres = QSize(int(std::lround(reference.pixels.width() * 25.4 / 96)),
                                          int(std::lround(reference.pixels.height() * 25.4 / 96)));
    }
    return reference;
}

CDC* CEmfCanvas::Create(const CString& path, int width, int height) {
    if (m_State == 0) Close();

    // A picture of no area, or one whose frame no header can hold, cannot be made.
    if (width <= 0 || height <= 0) return nullptr;

    if (IsEnhancedMetafile(path)) {
        const CString text = QString::fromUtf8("文件名为%1\n的增强型图元文件已存在！\n是否需要删除重建?").arg(path);
        if (Prompts().PlainMessageBox(text, QString::fromUtf8("提示"), MB_YESNO | MB_ICONWARNING) != IDYES)
            return nullptr;
        // The old file is replaced only once the new one is complete (Close), so a
        // recording that fails leaves it as it was.
    }

    const EmfPaintDevice::Reference screen = ScreenReference();
    const long long widthMm = FrameMillimetres(unsigned(width), screen.millimetres.width(), screen.pixels.width());
    const long long heightMm = FrameMillimetres(unsigned(height), screen.millimetres.height(), screen.pixels.height());
    if (widthMm * 100 > std::numeric_limits<int>::max() || heightMm * 100 > std::numeric_limits<int>::max())
        return nullptr;
    const QRect frame(QPoint(0, 0), QPoint(int(widthMm * 100), int(heightMm * 100)));
    // The description: the application's name and the picture's, each ended by a NUL,
    // with one more NUL at the end.
    const QString description = QStringLiteral("AppName") + QChar(0) + QStringLiteral("Image Description") + QChar(0) + QChar(0);

    auto device = std::make_unique<EmfPaintDevice>(path, QSize(width, height), frame, screen, description);
    if (!device->Open()) return nullptr;
    // One logical unit per device pixel, at the screen's resolution.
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
    m_pMetaFile.reset();
    m_State = -1;
    return written;
}
