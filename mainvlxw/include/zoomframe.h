// The zoom frame with which the edit line opens from a dialog field and
// closes again.
#pragma once

#include <win/win.h>

#include <cstdint>

// XorFrameDraw: inverts a one-pixel frame inside the rectangle with the
// selected brush; drawing it twice restores the screen.
void XorFrameDraw(HDC dc, const RECT* rectangle);
// ZoomRectAnimate: the animation from one rectangle to the other; the
// screen is as it was afterwards. Answers ReleaseDC's answer.
int ZoomRectAnimate(const RECT* from, const RECT* to);
// The step count of the next run, and the state of a fresh start.
int16_t ZoomStepCount();
void ZoomFrameReset();
// ZoomCalibrate: the first run drew `drawn` of its N + 2 outlines on time.
void ZoomCalibrate(int drawn);
