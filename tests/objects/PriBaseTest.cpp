/*
 * Checks the base of the printable objects: rounding conversions between tenths of a millimetre
 * and pixels, screen geometry derived from millimetre geometry, hit tests and handles, moving,
 * sizing and dragging, focus drawing, copying, and the base stream record. Plain gives the base a
 * concrete type, so each test builds its own object. MmToScreen also records a page size and
 * screen resolution that every object shares and later calls read, which is why the move test
 * calls it before moving anything.
 */
#include "objects/PriBase.h"
#include "io/PriStream.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

// The base is abstract only by convention; a bare subclass gives us its behaviour.
class Plain : public TPriBase {
public:
    Plain() : TPriBase(OBJECT_SHAPE) {}
};

TEST(PriBase, ConversionsRoundHalfToEvenAtTheScreenResolution) {
    struct Case {
        int mm;
        int inch;
        int px;
    };
    // At 127 dpi odd tenths of a millimetre land on halves, which go to the even neighbour.
    const Case cases[] = {{254, 96, 96}, {0, 96, 0},  {1000, 96, 378}, {-254, 96, -96},
                          {1, 127, 0},   {3, 127, 2}, {5, 127, 2},     {-1, 127, 0}};
    // 254 tenths of a millimetre is one inch, so it maps to 96 px at 96 dpi, and 1000 maps to
    // 377.95, which rounds to 378. At 127 dpi, 3 gives 1.5 and rounds to 2, 5 gives 2.5 and also
    // rounds to 2, and -1 gives -0.5 and rounds to 0.
    for (const Case& c : cases)
        EXPECT_EQ(MmToPixel(c.mm, c.inch), c.px) << c.mm << " at " << c.inch;
    EXPECT_EQ(PixelToMm(100, 96), 265); // 264.58
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Rnd(-2.5), -2);
}

TEST(PriBase, MmToScreenPutsAnObjectOffThePageBackAtZero) {
    Plain o;
    o.MmLeft = -1000; o.MmTop = 100000; o.MmWidth = 254; o.MmHeight = 254;
    // -1000 converts to -378 px and 100000 to far below the 188 px page, so both clamp to 0, while
    // the width of 254 still converts to 96. Reading back, Left 100 gives 100 * 254 / 96 = 264.58,
    // stored as 265.
    o.MmToScreen({377, 188}, 96);
    EXPECT_EQ(o.Left, 0);
    EXPECT_EQ(o.Top, 0);
    EXPECT_EQ(o.Width, 96);
    EXPECT_EQ(TPriBase::iScreenInch(), 96);
    EXPECT_EQ(TPriBase::GetPageSize(), QPoint(377, 188));
    o.Left = 100;
    o.ScreenToMm({377, 188}, 96);
    EXPECT_EQ(o.MmLeft, 265);
}

// SetBounds takes left, top, width and height, so here the right edge is 40 and the bottom edge is
// 60. Hit tests include those edges. InRect holds only when the whole object lies inside the
// rectangle. Handles answer only while the object has focus. UndoCheck makes every hit test fail.
TEST(PriBase, HitTestsAreInclusiveAndSkipDeletedObjects) {
    Plain o;
    o.SetBounds(10, 20, 30, 40);
    EXPECT_TRUE(o.PtInObject({40, 60}));  // right-bottom corner
    EXPECT_TRUE(o.PtInObject({10, 20}));
    EXPECT_FALSE(o.PtInObject({41, 60}));
    EXPECT_TRUE(o.InRect({10, 20, 40, 60}));
    EXPECT_FALSE(o.InRect({11, 20, 40, 60}));
    o.SetForcusCheck(true);
    int h = -1;
    EXPECT_TRUE(o.PtInHandle({40 + 3, 60 + 3}, h)); // handle 7's square reaches 4 past the corner
    EXPECT_EQ(h, 7);
    EXPECT_TRUE(o.PtInHandle({7, 17}, h));
    EXPECT_EQ(h, 0);
    o.UndoCheck = true;
    EXPECT_FALSE(o.PtInObject({20, 30}));
    EXPECT_FALSE(o.InRect({0, 0, 100, 100}));
    EXPECT_FALSE(o.PtInHandle({7, 17}, h));
}

// Each handle spans from 3 px before its anchor to 4 px after it. Handle 0 is anchored at the
// top-left, 1 at the middle of the top edge, 4 at the middle of the right edge and 7 at the
// bottom-right. With width 31 and height 41, the middles fall at 10 + 15 and 20 + 20.
TEST(PriBase, HandlesAreSevenPixelSquaresThreeUpAndLeft) {
    Plain o;
    o.SetBounds(10, 20, 31, 41);
    o.UpdateHandles();
    const auto& hs = o.Handles();
    EXPECT_EQ(hs[0], (TRect{7, 17, 14, 24}));
    EXPECT_EQ(hs[1], (TRect{10 + 15 - 3, 17, 10 + 15 + 4, 24})); // width div 2
    EXPECT_EQ(hs[4], (TRect{41 - 3, 20 + 20 - 3, 41 + 4, 20 + 20 + 4}));
    EXPECT_EQ(hs[7], (TRect{38, 58, 45, 65}));
}

TEST(PriBase, MoveAndSizeRefuseWhatTheyMust) {
    Plain o;
    o.MmToScreen({200, 200}, 96); // sets the shared page size
    o.SetBounds(10, 10, 20, 20);
    // The object spans 10 to 30, so a shift of -31 would leave its right edge at -1 and the move
    // is refused. A shift of -30 leaves the right edge at 0, which is accepted.
    o.MoveBy({-31, 0}); // right edge would be left of 0
    EXPECT_EQ(o.Left, 10);
    o.MoveBy({-30, 0}); // touching counts
    EXPECT_EQ(o.Left, -20);
    o.LockCheck = true;
    o.MoveBy({5, 5});
    EXPECT_EQ(o.Left, -20);
    o.LockCheck = false;
    // With both sides at 0 or 1 the size stays unchanged. With a width of 2 it grows by 5, even
    // though the height is still 1.
    for (int w : {0, 1}) {
        o.Width = w;
        o.Height = w;
        o.SizeBy({5, 5});
        EXPECT_EQ(o.Width, w);
        EXPECT_EQ(o.Height, w);
    }
    o.Width = 2;
    o.SizeBy({5, 0});
    EXPECT_EQ(o.Width, 7);
}

TEST(PriBase, DraggingAnEdgePastItsOppositeNormalisesTheFrame) {
    Plain o;
    o.SetBounds(10, 10, 20, 20);
    // DragSize starts from the object's bounds {10,10,30,30} each time, not from the previous
    // DragRect. Moving the left edge to 40 passes the right edge at 30, so the two edges swap.
    o.DragSize(nullptr, {30, 0}, {}, 3, {100, 100}, {100, 100}); // left-middle to x=40
    EXPECT_EQ(o.DragRect, (TRect{30, 10, 40, 30}));
    // The delta {20,10} is scaled by 100/200 to {10,5}, then added to the bottom-right of the
    // bounds: 30 + 10 = 40 and 30 + 5 = 35.
    o.DragSize(nullptr, {20, 10}, {}, 7, {100, 100}, {200, 200}); // view at 200 %: half the delta
    EXPECT_EQ(o.DragRect, (TRect{10, 10, 40, 35}));
    o.DragSize(nullptr, {0, 0}, {}, 6, {100, 100}, {100, 100});
    o.DragRect = {10, 10, 30, 30};
    o.ApplyDrag({100, 100}, {100, 100});
    EXPECT_EQ(o.BoundsRect(), (TRect{10, 10, 30, 30}));
    o.DragRect = {101, 0, 120, 10}; // wholly right of the page
    o.ApplyDrag({100, 100}, {100, 100});
    EXPECT_EQ(o.Left, 10);
    // BeginDrag scales the bounds by 250/100, so 10 becomes 25 and 30 becomes 75.
    o.BeginDrag({100, 100}, {250, 250});
    EXPECT_EQ(o.DragRect, (TRect{25, 25, 75, 75}));
}

// A locked object with focus draws its handles as black outlines with white insides. Handle 0
// covers 7 to 14, so (7,7) is on the outline and (10,10) is inside it. DrawDragFrame draws nothing
// and leaves LastFrame empty.
TEST(PriBase, LockedSelectionShowsHollowHandlesAndNoDragFrame) {
    Plain o;
    o.SetBounds(10, 10, 20, 20);
    o.LockCheck = true;
    o.SetForcusCheck(true);
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    o.DrawFocus(p);
    p.end();
    EXPECT_EQ(img.pixel(7, 7), qRgb(0, 0, 0));        // handle outline
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255)); // handle inside stays white
    o.DragRect = {0, 0, 5, 5};
    o.DrawDragFrame(nullptr);
    EXPECT_TRUE(o.LastFrame.isEmpty());
}

// AssignObject copies the bounds, millimetre geometry, print and lock flags and ListNum. It leaves
// the target's UndoCheck and focus untouched.
TEST(PriBase, AssignCopiesGeometryAndFlagsButNotIdentity) {
    Plain a, b;
    a.SetBounds(1, 2, 3, 4);
    a.MmLeft = 5;
    a.PrintCheck = false;
    a.LockCheck = true;
    a.ListNum = 7;
    a.UndoCheck = true;
    a.SetForcusCheck(true);
    b.AssignObject(a, true);
    EXPECT_EQ(b.BoundsRect(), a.BoundsRect());
    EXPECT_EQ(b.MmLeft, 5);
    EXPECT_FALSE(b.PrintCheck);
    EXPECT_TRUE(b.LockCheck);
    EXPECT_EQ(b.ListNum, 7);
    EXPECT_FALSE(b.UndoCheck);
    EXPECT_FALSE(b.ForcusCheck());
}

// A record has four 32-bit geometry values (16 bytes) followed by three 32-bit flags: print at 16,
// lock at 20 and transparency at 24. Loading reads only the low byte of each flag, so the
// little-endian value 256 reads as false and 2 reads as true. A record cut to 10 bytes throws
// EStreamError.
TEST(PriBase, BaseRecordRoundTripsAndKeepsTheLowByteOfFlags) {
    Plain a;
    a.MmLeft = -3; a.MmTop = 4; a.MmWidth = 500; a.MmHeight = 600;
    a.PrintCheck = false; a.LockCheck = true; a.TransParent = false;
    QByteArray bytes;
    TStreamWriter w(bytes);
    ASSERT_TRUE(a.SaveToStream(w, 11));
    ASSERT_EQ(bytes.size(), 28);
    bytes[20] = '\x00';
    bytes[21] = '\x01'; // LockCheck 256: low byte 0 -> false
    bytes[24] = '\x02'; // TransParent 2 -> true
    Plain b;
    TStreamReader r(bytes);
    ASSERT_TRUE(b.LoadFromStream(r, 11));
    EXPECT_EQ(b.GetMmOrigin(), QPoint(-3, 4));
    EXPECT_EQ(b.GetMmExtent(), QPoint(500, 600));
    EXPECT_FALSE(b.PrintCheck);
    EXPECT_FALSE(b.LockCheck);
    EXPECT_TRUE(b.TransParent);
    TStreamReader shortRecord(bytes.constData(), 10);
    EXPECT_THROW(b.LoadFromStream(shortRecord, 11), EStreamError);
}

TEST(PriBase, PrintAndAreaRectangles) {
    Plain o;
    o.MmLeft = 254; o.MmTop = 127; o.MmWidth = 508; o.MmHeight = 254;
    QRect r;
    // 254 tenths of a millimetre is 1 in, which gives 600 px at 600 dpi, and 127 gives 150 px at
    // 300 dpi. The width of 508 gives 1200 px. With the first flag set, x shifts left by 60. With
    // it clear, there is no shift and each extent gains 10.
    o.CalcPrintRect(true, {600, 300}, 2.54, 0, r);
    EXPECT_EQ(r, QRect(540, 150, 1200, 300));
    o.CalcPrintRect(false, {600, 300}, 2.54, 0, r);
    EXPECT_EQ(r, QRect(600, 150, 1210, 310));
    o.SetBounds(10, 20, 30, 40);
    o.CalcAreaRect({200, 100}, {100, 100}, {10, 0, 0, 50}, {600, 600}, r);
    EXPECT_EQ(r, QRect(0, 40, 67, 80));
}

} // namespace

namespace {

// Beyond the int range the conversions give its nearest end, and NaN gives 0; inside it
// they round as before.
TEST(PriBase, ConversionsSaturateInsteadOfOverflowing) {
    struct Case {
        double v;
        int rnd;
        int trunc;
    };
    // Rnd rounds halves to even, so -3.5 gives -4. 2147483646.6 rounds up to INT_MAX exactly,
    // while 2147483648.0 and 1e300 are clamped to INT_MAX.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.5, 2, 2},
        {-3.5, -4, -3},
        {2147483646.6, 2147483647, 2147483646},
        {2147483647.0, 2147483647, 2147483647},
        {2147483648.0, 2147483647, 2147483647},
        {-2147483648.0, INT_MIN, INT_MIN},
        {-2147483649.7, INT_MIN, INT_MIN},
        {1e300, INT_MAX, INT_MAX},
        {-1e300, INT_MIN, INT_MIN},
        {inf, INT_MAX, INT_MAX},
        {-inf, INT_MIN, INT_MIN},
        {nan, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rnd(c.v), c.rnd) << c.v;
        EXPECT_EQ(Trunc(c.v), c.trunc) << c.v;
    }
}

// Geometry read from a record is kept within 100 m of the origin: damaged values are
// brought to the nearest end, and every value a real sheet uses comes through as stored.
TEST(PriBase, RecordGeometryIsKeptWithinRange) {
    struct Case {
        std::int32_t stored;
        int read;
    };
    const Case cases[] = {{0, 0},
                          {-16777016, -kMaxMmGeometry},
                          {kMaxMmGeometry, kMaxMmGeometry},
                          {kMaxMmGeometry + 1, kMaxMmGeometry},
                          {-kMaxMmGeometry, -kMaxMmGeometry},
                          {INT_MIN, -kMaxMmGeometry},
                          {INT_MAX, kMaxMmGeometry},
                          {29700, 29700},
                          {-500, -500}};
    for (const Case& c : cases) {
        QByteArray bytes;
        TStreamWriter w(bytes);
        // Every geometry field of the record holds the same value, followed by three flags set to
        // true. The expected origin and extent are therefore both (read, read).
        for (int i = 0; i < 4; ++i)
            w.writeInt32(c.stored);
        for (int i = 0; i < 3; ++i)
            w.writeFlag32(true);
        Plain o;
        TStreamReader r(bytes);
        ASSERT_TRUE(o.LoadFromStream(r, 11));
        EXPECT_EQ(o.GetMmOrigin(), QPoint(c.read, c.read)) << c.stored;
        EXPECT_EQ(o.GetMmExtent(), QPoint(c.read, c.read)) << c.stored;
        // The largest geometry still converts and adds up at a high printer resolution.
        o.MmToScreen(QPoint(1000, 1000), 96);
        QRect device;
        o.CalcPrintRect(true, QPoint(4800, 4800), 0, 0, device);
        // At 4800 dpi a sheet width of 29700 gives 29700 / 254 * 4800 = 561259.8, which rounds to
        // 561260. The clamped extremes must also come out as Rnd of the same product.
        EXPECT_EQ(device.width(), Rnd(c.read / 254.0 * 4800)) << c.stored;
    }
}

} // namespace
