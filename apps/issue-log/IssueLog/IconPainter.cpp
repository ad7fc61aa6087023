/*
 * Turns shapes into coverage per pixel and blends their colour by that coverage into a square
 * image that starts transparent. The drawing methods only build a test for one point and pass it
 * to paint(), which runs it over the whole image. Call order is therefore layer order, and the
 * number of tests depends on the image, not the shape: 16 x 16 pixels with 16 samples take 4096.
 */
#include "IssueLog/IconPainter.h"

#include <algorithm>
#include <cmath>

namespace qor::issuelog {

namespace {

// Samples lie at 0.125, 0.375, 0.625 and 0.875 of a pixel on each axis, so coverage moves in steps
// of 1/16.
constexpr int kSamples = 4;

double distanceToSegment(double x, double y, double ax, double ay, double bx, double by) {
  double const dx = bx - ax;
  double const dy = by - ay;
  double const lengthSquared = dx * dx + dy * dy;
  // t is where the point projects onto the segment, 0 at a and 1 at b; clamping it measures from
  // the nearer end beyond them, which rounds the strokes. Zero length would divide by zero, so it
  // acts as a dot.
  double t = lengthSquared == 0.0 ? 0.0 : ((x - ax) * dx + (y - ay) * dy) / lengthSquared;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Straight-alpha "over".
std::uint32_t blend(std::uint32_t below, attr::Colour above, double coverage) {
  attr::Colour const dst{below};
  // An opaque colour at half coverage over a transparent pixel: sa 0.5, da 0, oa 0.5, so the
  // channels keep the colour's full values and alpha becomes 128.
  double const sa = above.alpha() / 255.0 * coverage;
  double const da = dst.alpha() / 255.0;
  double const oa = sa + da * (1.0 - sa);
  if (oa <= 0.0) {
    return 0;
  }
  auto channel = [&](std::uint8_t s, std::uint8_t d) {
    double const value = (s * sa + d * da * (1.0 - sa)) / oa;
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0)));
  };
  return (channel(above.red(), dst.red()) << 24U) | (channel(above.green(), dst.green()) << 16U) |
         (channel(above.blue(), dst.blue()) << 8U) | static_cast<std::uint32_t>(std::lround(oa * 255.0));
}

}  // namespace

IconPainter::IconPainter(int size) : m_image(Image::filled(size, size, attr::Colour{0})) {}

void IconPainter::paint(Shape const& shape, attr::Colour colour) {
  for (int y = 0; y < m_image.height(); ++y) {
    for (int x = 0; x < m_image.width(); ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          if (shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) {
            ++hits;
          }
        }
      }
      if (hits > 0) {
        double const coverage = static_cast<double>(hits) / (kSamples * kSamples);
        m_image.pixelSet(x, y, attr::Colour{blend(m_image.pixel(x, y).value, colour, coverage)});
      }
    }
  }
}

void IconPainter::circle(double cx, double cy, double radius, attr::Colour colour) {
  paint([=](double x, double y) { return std::hypot(x - cx, y - cy) <= radius; }, colour);
}

void IconPainter::ring(double cx, double cy, double radius, double width, attr::Colour colour) {
  paint([=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - radius) <= width / 2; },
        colour);
}

void IconPainter::rectangle(double left, double top, double right, double bottom, attr::Colour colour) {
  paint([=](double x, double y) { return x >= left && x <= right && y >= top && y <= bottom; }, colour);
}

void IconPainter::roundedRectangle(double left, double top, double right, double bottom, double radius,
                                   attr::Colour colour) {
  paint(
      [=](double x, double y) {
        // Nearest point of the rectangle shrunk by the radius. std::clamp needs low <= high, so
        // the radius may be at most half the shorter side.
        double const nx = std::clamp(x, left + radius, right - radius);
        double const ny = std::clamp(y, top + radius, bottom - radius);
        return std::hypot(x - nx, y - ny) <= radius;
      },
      colour);
}

void IconPainter::triangle(double ax, double ay, double bx, double by, double cx, double cy,
                           attr::Colour colour) {
  paint(
      [=](double x, double y) {
        auto side = [&](double px, double py, double qx, double qy) {
          return (qx - px) * (y - py) - (qy - py) * (x - px);
        };
        double const d1 = side(ax, ay, bx, by);
        double const d2 = side(bx, by, cx, cy);
        double const d3 = side(cx, cy, ax, ay);
        // Inside, no two signs oppose each other, whichever way round the corners are given; zero,
        // on an edge, counts as inside.
        bool const negative = d1 < 0 || d2 < 0 || d3 < 0;
        bool const positive = d1 > 0 || d2 > 0 || d3 > 0;
        return !(negative && positive);
      },
      colour);
}

void IconPainter::line(double ax, double ay, double bx, double by, double width, attr::Colour colour) {
  paint([=](double x, double y) { return distanceToSegment(x, y, ax, ay, bx, by) <= width / 2; }, colour);
}

}  // namespace qor::issuelog
