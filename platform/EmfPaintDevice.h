#pragma once
// A paint device that records QPainter drawing as an enhanced metafile (.emf): the
// records a GDI metafile device context would have written (header with bounds, picture
// frame and description; pens, brushes and fonts as objects; lines, polylines,
// rectangles, ellipses, filled polygons, UTF-16 text, device-independent bitmaps; clip
// rectangles; end of file), so word processors and image tools open the pictures.
//
// Coordinates are written in the device's pixels (the text mapping mode): one logical
// unit is one pixel of the reference device, whose size in pixels and millimetres the
// header carries. The recording is kept in memory and written whole (WholeFile::Write) by
// Finish, so a file at the path is replaced only by a complete picture. A device without
// a path is not written anywhere: Finish then leaves the metafile's bytes in Bytes().
#include <QByteArray>
#include <QPaintDevice>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class EmfPaintEngine;

class EmfPaintDevice : public QPaintDevice {
public:
    // The reference device of the recording: its extent in pixels and in millimetres,
    // and the logical resolution that point sizes and the drawing context scale by.
    struct Reference {
        QSize pixels{1920, 1080};
        QSize millimetres{508, 286};
        QSize logicalDpi{96, 96};
    };

    // size: the drawing's extent in device pixels; frameHundredthsMm: the picture frame
    // in 0.01 mm as the header carries it; description: the header's UTF-16 description
    // with its NUL separators and terminators.
    EmfPaintDevice(const QString& path, QSize size, QRect frameHundredthsMm, Reference reference,
                   const QString& description);
    ~EmfPaintDevice() override;
    EmfPaintDevice(const EmfPaintDevice&) = delete;
    EmfPaintDevice& operator=(const EmfPaintDevice&) = delete;

    // Starts a recording; false when the folder is missing or something other than a
    // regular file stands at the path.
    bool Open();
    // Writes header, records and end-of-file and puts the file in place; false (the old
    // file, if any, left as it was) when anything could not be written. A painter still
    // active on the device must have ended before.
    bool Finish();
    // Drops the recording without touching the file at the path.
    void Discard();
    bool IsOpen() const;
    QString Path() const { return m_path; }
    // The metafile recorded without a path, complete after Finish.
    const QByteArray& Bytes() const { return m_bytes; }

    // The pixels per inch that the reference device's size gives (at least 1).
    int DpiX() const;
    int DpiY() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    static int LogicalDpi(int dpi);
    QString m_path;
    QSize m_size;
    QRect m_frame;
    Reference m_reference;
    QString m_description;
    bool m_open = false;
    QByteArray m_bytes;
    std::unique_ptr<EmfPaintEngine> m_engine;
};

// Reads the first bytes of a file: true when it starts with a valid metafile header
// (a regular file with the header record's type, size and signature).
bool IsEnhancedMetafile(const QString& path);
// The same check of bytes in memory (at least the header's first 88).
bool StartsAsEnhancedMetafile(const QByteArray& head);
