#pragma once

#include "objects/text/GlyphRunSink.h"

#include <QPaintDevice>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class TMetafileEngine;
struct TPageRecording;

// A recorded page. A painter opened on it believes it draws on a device of Size() pixels
// at DeviceInch() dots per inch, so coordinates and font sizes recorded into it are those
// of that device: printer pixels for print pages, layout pixels for the canvas page.
// Opening a painter starts a new recording (the previous one is discarded); pictures
// drawn into it are kept by reference, never encoded, so recording and replaying stay
// cheap however large they are.
//
// Replaying goes through Draw only. Every target (printer, PDF, preview image, the
// canvas's display bitmap) gets the same replay, so they all show the same picture.
class TMetafileEx : public QPaintDevice, public TGlyphRunSink {
public:
    TMetafileEx();
    TMetafileEx(QSize size, QPoint deviceInch);
    ~TMetafileEx() override;
    TMetafileEx(const TMetafileEx&) = delete;
    TMetafileEx& operator=(const TMetafileEx&) = delete;

    // Sets the device the page is recorded for. Takes effect for the next recording;
    // what is recorded stays.
    void SetDevice(QSize size, QPoint deviceInch);
    QSize Size() const { return mSize; }
    int Width() const { return mSize.width(); }
    int Height() const { return mSize.height(); }
    QPoint DeviceInch() const { return mDeviceInch; }
    // Nothing has been recorded (or the recording was cleared).
    bool IsEmpty() const;
    // Number of recorded drawing and state steps.
    int CommandCount() const;
    // Drops the recording and keeps the device.
    void Clear();
    // Takes the other page's device and recording (shared, not copied).
    void Assign(const TMetafileEx& other);

    // Replays the page stretched into `rect` (the painter's logical coordinates). The page
    // is drawn whole: a clip on the painter is lifted for the draw and put back
    // afterwards; the painter's state is as before when it returns.
    void Draw(QPainter& target, const QRectF& rect) const;
    // Replays the page at its own physical size with its top-left at `pos`: one recorded
    // pixel becomes target dpi / recorded dpi target pixels on each axis.
    void Draw(QPainter& target, QPointF pos) const;

    // A page file keeps the device with the recording. Saving fails (false) when the file
    // cannot be written; loading fails (false, page unchanged) when the file cannot be
    // read or is not a whole page file. Nothing is allocated beyond what the file holds.
    // False with the system's reason in `error` (when given) if the file could not be written.
    bool SaveToFile(const QString& path, QString* error = nullptr) const;
    bool LoadFromFile(const QString& path);
    QByteArray SaveToBytes() const;
    bool LoadFromBytes(const QByteArray& bytes);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    friend class TMetafileEngine;

    QSize mSize;
    QPoint mDeviceInch{96, 96};
    std::shared_ptr<const TPageRecording> mData;
    mutable std::unique_ptr<TMetafileEngine> mEngine;
};
