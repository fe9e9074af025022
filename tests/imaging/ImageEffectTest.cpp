#include "imaging/BitmapUtils.h"
#include "imaging/ImageEffect.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A picture with a distinct colour in each of its four corners' quarters.
QImage quarters(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? (y < h / 2 ? qRgb(200, 0, 0) : qRgb(0, 200, 0))
                                         : (y < h / 2 ? qRgb(0, 0, 200) : qRgb(200, 200, 0)));
    return img;
}

TEST(ImageEffect, AutomaticFrameHasTheObjectsRatio) {
    struct Case {
        QSize shown, object;
        QRect frame;
    };
    const Case cases[] = {
        {{250, 250}, {300, 100}, QRect(0, 83, 250, 83)},   // three times wider than tall
        {{250, 250}, {100, 300}, QRect(83, 0, 83, 250)},
        {{250, 250}, {100, 100}, QRect(0, 0, 250, 250)},
        {{250, 125}, {100, 100}, QRect(62, 0, 125, 125)},
        {{100, 250}, {400, 100}, QRect(0, 112, 100, 25)},
        {{250, 100}, {150, 100}, QRect(50, 0, 150, 100)},  // wide object, wider picture
        {{250, 250}, {100, 0}, QRect(0, 125, 250, 0)},     // a flat object leaves no frame
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoTrimFrame(c.shown, c.object), c.frame) << c.object.width() << "x" << c.object.height();
    EXPECT_EQ(AutoTrimFrame({250, 125}, {100, 300}, false), QRect(0, 0, 250, 125));
}

TEST(ImageEffect, RunPreparesFramesAndCrops) {
    TImageEffect e;
    e.SetBaseBmp(quarters(500, 1000));
    e.EffectMode = emRGB;
    e.Values.ObjectSize = QSize(100, 100);
    e.Values.TurnNum = 90; // now 1000 x 500: shown 250 x 125
    ASSERT_TRUE(e.RunAdjustment());
    EXPECT_EQ(e.PreparedBmp().size(), QSize(1000, 500));
    EXPECT_EQ(e.ShownRect(), QRect(0, 62, 250, 125));
    EXPECT_EQ(e.AutoFrame(), QRect(62, 0, 125, 125));
    // left Trunc(1000 / 250 x 62) = 248, width Trunc(4 x 125) = 500.
    EXPECT_EQ(e.TTransBmp().size(), QSize(500, 500));
    EXPECT_EQ(e.TTransBmp().pixel(0, 0), e.PreparedBmp().pixel(248, 0));

    // A frame moved outside the picture, or smaller than 40 edit-box pixels, is refused and
    // the previous result stays.
    const QImage before = e.TTransBmp();
    e.Values.TrimOffset = QPoint(70, 0);
    EXPECT_FALSE(e.RunAdjustment());
    e.Values.TrimOffset = QPoint(0, 0);
    e.Values.TrimGrowth = QPoint(-86, -86); // 39 x 39
    EXPECT_FALSE(e.RunAdjustment());
    EXPECT_EQ(e.TTransBmp(), before);
    e.Values.TrimGrowth = QPoint(-85, -85); // 40 x 40
    EXPECT_TRUE(e.RunAdjustment());
    EXPECT_EQ(e.TTransBmp().size(), QSize(160, 160));
}

TEST(ImageEffect, OrderOfOperationsIsFixed) {
    const QImage base = quarters(40, 20);
    TEffectValues v;
    v.TurnNum = 270;
    v.SideReverse = true;
    v.LongReverse = true;
    v.RedValue = 30;
    const QImage p = PreparePicture(base, v, true);
    QImage want = base;
    ASSERT_TRUE(ShiftColors(want, 30, 0, 0));
    want = MirrorLong(MirrorSide(RotateBitmap(want, 2)));
    EXPECT_EQ(p, want);
    // Any other turn value turns nothing.
    v = TEffectValues();
    v.TurnNum = 45;
    EXPECT_EQ(PreparePicture(base, v, true), base);
}

TEST(ImageEffect, ReapplyShiftsAfterCroppingAndTrimmingWaitsForConfirm) {
    TImageEffect silent;
    silent.SetBaseBmp(quarters(200, 200));
    silent.EffectMode = emStartTriming;
    silent.Values.ObjectSize = QSize(300, 100);
    silent.Values.BlueValue = 55;
    ASSERT_TRUE(silent.RunAdjustment());
    // The prepared picture is unshifted; the result carries the shift.
    EXPECT_EQ(silent.PreparedBmp().pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_EQ(silent.TTransBmp().size(), QSize(200, 66)); // frame 250 x 83 of 250 x 250
    EXPECT_EQ(silent.TTransBmp().pixel(0, 0), qRgb(200, 0, 55));

    TImageEffect dialog;
    dialog.SetBaseBmp(quarters(200, 200));
    dialog.EffectMode = emTriming;
    dialog.Values.ObjectSize = QSize(300, 100);
    dialog.Values.TrimOffset = QPoint(5, 6);
    dialog.Values.TrimGrowth = QPoint(-7, -8);
    ASSERT_TRUE(dialog.RunAdjustment());
    EXPECT_TRUE(dialog.TTransBmp().isNull());
    EXPECT_FALSE(dialog.CroppedBmp().isNull());
    // Confirming an untouched frame gives back the trim points the run was given.
    dialog.Confirm();
    EXPECT_EQ(dialog.Values.TrimOffset, QPoint(5, 6));
    EXPECT_EQ(dialog.Values.TrimGrowth, QPoint(-7, -8));
    EXPECT_EQ(dialog.TTransBmp(), dialog.CroppedBmp());
    // A frame dragged elsewhere becomes the new trim points.
    dialog.CropTo(QRect(10, 20, 100, 50));
    dialog.Confirm();
    EXPECT_EQ(dialog.Values.TrimOffset, QPoint(10, 20 - 83));
    EXPECT_EQ(dialog.Values.TrimGrowth, QPoint(100 - 250, 50 - 83));
    EXPECT_EQ(dialog.TTransBmp().size(), QSize(80, 40));
}

} // namespace
