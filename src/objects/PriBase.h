#pragma once

#include "objects/PriTypes.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <memory>

class QImage;
class QPainter;
class TStreamReader;
class TStreamWriter;

// The eight sizing handles around an object's frame, as PtInHandle numbers them.
enum THandle : int {
    hnTopLeft = 0,
    hnTop = 1,
    hnTopRight = 2,
    hnLeft = 3,
    hnRight = 4,
    hnBottomLeft = 5,
    hnBottom = 6,
    hnBottomRight = 7
};

// Handles beyond the frame's eight: the angle handle of turned text, and a table's lines,
// each range counting its lines from 0.
enum TExtraHandle : int {
    hnAngle = 10,
    hnTableRowLine = 100,    // + the horizontal line's index
    hnTableColumnLine = 200, // + the vertical line's index
    hnTableTopEdge = 300,
    hnTableLeftEdge = 301,
    hnTableRightEdge = 302,
    hnTableBottomEdge = 303,
    hnTableLast = 399
};

// Base of every print object. Geometry is held twice: in layout pixels (the page at the
// screen's dots per inch and 100 %) for editing, and in 0.1 mm for storage and printing.
// Objects know nothing of widgets or of the undo list; the canvas drives them only
// through the virtual operations below, which keep their slot order.
class TPriBase {
public:
    TPriBase();
    virtual ~TPriBase();
    TPriBase(const TPriBase&) = delete;
    TPriBase& operator=(const TPriBase&) = delete;

    // --- virtual operations, in slot order ---
    /* 1 */ virtual void SetForcusCheck(bool value);
    /* 2 */ virtual void DrawFocus(QPainter& canvas);
    /* 3 */ virtual int GetHandleTop(int index) const;
    /* 4 */ virtual int GetHandleLeft(int column) const;
    // Copies geometry and flags, never ObjectNum, UndoCheck or ForcusCheck.
    /* 5 */ virtual void AssignObject(const TPriBase& source, bool geometryOnly);
    /* 6 */ virtual bool PtInObject(QPoint pt) const;
    /* 7 */ virtual bool InRect(const TRect& rect) const;
    /* 8 */ virtual bool PtInHandle(QPoint pt, int& index) const;
    /* 9 */ virtual void MmToScreen(QPoint pageSize, int screenInch);
    /* 10 */ virtual void ScreenToMm(QPoint pageSize, int screenInch);
    // R is (x, y, width, height) in device pixels; offsets are in mm.
    /* 11 */ virtual void CalcPrintRect(bool offset, QPoint deviceInch, double offsetX, double offsetY, QRect& r) const;
    /* 12 */ virtual void CalcAreaRect(QPoint destSize, QPoint pageSize, const TRect& margins, QPoint deviceInch,
                                       QRect& r) const;
    /* 13 */ virtual void PrintObject(QPainter& canvas, const QRect& r, const QRect& cell, const TRect& margins,
                                      QPoint origin, bool singleLabel);
    /* 14 */ virtual void DrawObject(TBltMode mode, QPainter& canvas);
    /* 15 */ virtual void MoveBy(QPoint delta);
    /* 16 */ virtual void SizeBy(QPoint delta);
    // Reading throws EStreamError when the record ends early; the caller bounds the record.
    /* 17 */ virtual bool LoadFromStream(TStreamReader& stream, int version);
    /* 18 */ virtual bool SaveToStream(TStreamWriter& stream, int version) const;
    /* 19 */ virtual void BeginDrag(QPoint pageSize, QPoint viewSize);
    /* 20 */ virtual void DragMove(QPainter* canvas, QPoint delta);
    /* 21 */ virtual void DragSize(QPainter* canvas, QPoint delta, QPoint anchor, int handle, QPoint pageSize,
                                   QPoint viewSize);
    /* 22 */ virtual void EndDrag(QPainter* canvas);
    /* 23 */ virtual void UpdateHandles();
    /* 24 */ virtual void ApplyDrag(QPoint pageSize, QPoint viewSize);
    /* 25 */ virtual void DrawDragFrame(QPainter* canvas);
    /* 26 */ virtual void DrawToBitmap(QPainter& canvas, const QRect& r, QPoint imageSize, QPoint pageSize);
    /* 27 */ virtual void DrawDragOutline(QPainter& canvas, QPoint viewSize, QPoint pageSize);
    /* 28 */ virtual void ScaleAxis(int axis, int from, double factor, int to);

    // --- shared by every object of the program ---
    static int iScreenInch() { return sScreenInch; }
    // The screen's pixels per inch as the system reports it; SORVELA_SCREEN_DPI pins it so that
    // true-scale drawing and tests do not depend on the monitor.
    static int ReadScreenInch();
    static QPoint GetPageSize() { return sPageSize; }

    // --- plain accessors ---
    QPoint GetMmOrigin() const { return {MmLeft, MmTop}; }
    void SetMmOrigin(QPoint p) { MmLeft = p.x(); MmTop = p.y(); }
    QPoint GetMmExtent() const { return {MmWidth, MmHeight}; }
    QPoint GetDragOrigin() const { return {DragRect.Left, DragRect.Top}; }
    QPoint GetDragExtent() const { return {DragRect.width(), DragRect.height()}; }
    bool IntersectsRect(const TRect& r) const;
    TRect BoundsRect() const { return {Left, Top, Left + Width, Top + Height}; }
    void SetBounds(int left, int top, int width, int height);

    bool ForcusCheck() const { return mForcusCheck; }
    TObjectNumber ObjectNum() const { return mObjectNum; }
    const std::array<TRect, 8>& Handles() const { return mHandles; }

    // --- fields ---
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Tag = 0;
    TColor Color = clr::clWindow;
    bool LockCheck = false;
    bool UndoCheck = false;
    bool PrintCheck = true;
    bool TransParent = true;
    int ListNum = 0;
    const QImage* BackImage = nullptr; // the canvas's display bitmap; not owned
    int MmLeft = 0, MmTop = 0, MmWidth = 0, MmHeight = 0;
    TRect DragRect;
    TRect LastFrame;

protected:
    // `start` (layout pixels) with the edges that `handle` moves pushed by `delta` (view
    // pixels, turned into layout pixels at the view's scale); an edge dragged past its
    // opposite takes the opposite's place.
    static TRect DraggedRect(TRect start, int handle, QPoint delta, QPoint pageSize, QPoint viewSize);

    explicit TPriBase(TObjectNumber kind);
    void SetObjectNum(TObjectNumber kind) { mObjectNum = kind; }
    // Base stream record, read first and written first by every kind. Reading keeps the
    // four 0.1 mm values within kMaxMmGeometry of 0 either way.
    void LoadBase(TStreamReader& stream);
    void SaveBase(TStreamWriter& stream) const;
    // Sets the shared resolution and page size, as every conversion does.
    static void RememberScreen(QPoint pageSize, int screenInch);
    // Whether MmToScreen brings an object that lies wholly off the page back to its edge
    // (not while a group places its members: TPageClampOff).
    static bool PageClampOn();
    friend class TPageClampOff;

    bool mForcusCheck = false;
    std::array<TRect, 8> mHandles{};

private:
    TObjectNumber mObjectNum = OBJECT_LABEL;
    static int sScreenInch;
    static QPoint sPageSize;
};

// 0.1 mm <-> layout pixels at `screenInch`, rounded half to even.
inline int MmToPixel(int mm, int screenInch) { return Rnd(mm / 254.0 * screenInch); }

// While one lives, MmToScreen leaves every object where its 0.1 mm place puts it, even off
// the page: a group is tested against the page as a whole and its members keep their places
// inside it.
class TPageClampOff {
public:
    TPageClampOff();
    ~TPageClampOff();
    TPageClampOff(const TPageClampOff&) = delete;
    TPageClampOff& operator=(const TPageClampOff&) = delete;
};
inline int PixelToMm(int px, int screenInch) { return Rnd(static_cast<double>(px) / screenInch * 254.0); }

// Draws an exclusive-or focus rectangle; drawing it twice restores the pixels.
void DrawXorFocusRect(QPainter& canvas, const TRect& r);
