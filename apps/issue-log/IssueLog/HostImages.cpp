/*
 * Draws each icon into its own 16 x 16 image and hands the images out by enumerator or by Guid.
 * The constructor runs drawn() for each enumerator before Count_ in order, so the numeric value of
 * an Icon is its position in m_images and also the number m_byId holds for its Guid. The two
 * iconOf functions turn words from the project into an Icon; HostObjectFunctions passes that
 * through id(), and imageOf() finds the picture for such a Guid. Nothing here changes the two
 * containers after construction.
 */
#include "IssueLog/HostImages.h"

#include "IssueLog/IconPainter.h"

#include <array>

namespace qor::issuelog {

namespace {

using Icon = HostImages::Icon;
using attr::Colour;

// Packed as 0xRRGGBBAA, the layout blend() in IconPainter.cpp writes. The last byte is the alpha,
// so FF means opaque; kRed below is red 0xD9, green 0x3B and blue 0x30.
constexpr Colour kWhite{0xFFFFFFFFU};
constexpr Colour kDark{0x30353BFFU};
constexpr Colour kRed{0xD93B30FFU};
constexpr Colour kOrange{0xF2A01DFFU};
constexpr Colour kBlue{0x2F6FD6FFU};
constexpr Colour kSteel{0x6F7D8CFFU};
constexpr Colour kLightSteel{0xB9C4CFFFU};
constexpr Colour kDarkSteel{0x4A5561FFU};
constexpr Colour kHeating{0xE2552BFFU};
constexpr Colour kFlameCore{0xFFC83DFFU};
constexpr Colour kVentilation{0x3B8FD9FFU};
constexpr Colour kSanitary{0x17A2B8FFU};
constexpr Colour kValve{0x2F4F6FFFU};

// The coordinates are written for a plane of 16 x 16 with its centre at (8, 8) and do not scale
// with kSize. Shapes go back to front: each is blended over those before it, so swapping two calls
// can hide a detail. What no shape touches stays transparent.
Image drawn(Icon icon) {
  IconPainter p(HostImages::kSize);
  switch (icon) {
    case Icon::Error:
      p.circle(8, 8, 7.2, kRed);
      p.line(5.2, 5.2, 10.8, 10.8, 2.2, kWhite);
      p.line(10.8, 5.2, 5.2, 10.8, 2.2, kWhite);
      break;
    case Icon::Warning:
      p.triangle(8, 0.8, 15.5, 14.8, 0.5, 14.8, kOrange);
      p.line(8, 5.6, 8, 9.8, 2.0, kDark);
      p.circle(8, 12.4, 1.15, kDark);
      break;
    case Icon::Message:
      p.circle(8, 8, 7.2, kBlue);
      p.circle(8, 4.6, 1.3, kWhite);
      p.line(8, 7.4, 8, 12, 2.2, kWhite);
      break;
    case Icon::IssuesGroup:
      p.roundedRectangle(2.2, 2, 13.8, 15.2, 1.6, kSteel);
      p.rectangle(3.8, 4, 12.2, 13.8, kWhite);
      p.roundedRectangle(5.3, 0.8, 10.7, 4.2, 1.0, kDark);
      p.line(5.6, 7, 10.4, 7, 1.2, kSteel);
      p.line(5.6, 9.4, 10.4, 9.4, 1.2, kSteel);
      p.line(5.6, 11.8, 8.8, 11.8, 1.2, kSteel);
      break;
    case Icon::CollisionGroup:
      p.roundedRectangle(1.2, 1.2, 10.2, 10.2, 1.6, kVentilation);
      // Alpha 0xE0 is about 0.88, so the blue square still shows through where the two overlap,
      // from 5.8 to 10.2 on both axes; the next line runs corner to corner across that overlap.
      p.roundedRectangle(5.8, 5.8, 14.8, 14.8, 1.6, Colour{0xE2552BE0U});
      p.line(5.8, 10.2, 10.2, 5.8, 1.4, kFlameCore);
      break;
    case Icon::ClashRun:
      // A ring's radius is the middle of its stroke: this one covers 5.35 to 7.05 from the centre
      // and the next 2.05 to 3.75, leaving a transparent gap of 1.6.
      p.ring(8, 8, 6.2, 1.7, kRed);
      p.ring(8, 8, 2.9, 1.7, kRed);
      p.circle(8, 8, 0.9, kRed);
      break;
    case Icon::Clash:
      p.triangle(8, 0.6, 14.6, 12.2, 1.4, 12.2, kRed);
      p.triangle(8, 15.4, 1.4, 3.8, 14.6, 3.8, kRed);
      p.circle(8, 8, 2.4, kFlameCore);
      break;
    case Icon::Heating:
      p.circle(8, 10.4, 4.7, kHeating);
      p.triangle(8, 0.6, 12.6, 9.2, 3.4, 9.2, kHeating);
      p.circle(8, 11.4, 2.2, kFlameCore);
      break;
    case Icon::Ventilation:
      p.ring(8, 8, 6.6, 1.5, kVentilation);
      p.line(8, 8, 8, 3.4, 3.0, kVentilation);
      p.line(8, 8, 12, 10.3, 3.0, kVentilation);
      p.line(8, 8, 4, 10.3, 3.0, kVentilation);
      p.circle(8, 8, 1.2, kWhite);
      break;
    case Icon::Sanitary:
      p.circle(8, 10.2, 4.7, kSanitary);
      p.triangle(8, 0.8, 12.4, 8.4, 3.6, 8.4, kSanitary);
      p.circle(6.4, 10.6, 1.3, Colour{0xFFFFFFB0U});
      break;
    case Icon::System:
      p.line(3.5, 12.5, 8, 4, 1.6, kSteel);
      p.line(8, 4, 12.5, 12.5, 1.6, kSteel);
      p.line(3.5, 12.5, 12.5, 12.5, 1.6, kSteel);
      p.circle(8, 4, 2.4, kDarkSteel);
      p.circle(3.5, 12.5, 2.4, kDarkSteel);
      p.circle(12.5, 12.5, 2.4, kDarkSteel);
      break;
    case Icon::Pipe:
      p.roundedRectangle(0.8, 5.4, 15.2, 10.6, 1.0, kSteel);
      p.line(1.8, 7, 14.2, 7, 1.0, kLightSteel);
      p.rectangle(3, 3.8, 4.6, 12.2, kDarkSteel);
      p.rectangle(11.4, 3.8, 13, 12.2, kDarkSteel);
      break;
    case Icon::Duct:
      // The painter has no shape for a slanted four-sided face, so the top and the right side are
      // each made of two triangles sharing a diagonal.
      p.triangle(1.5, 4.5, 4.5, 1.5, 14.5, 1.5, kLightSteel);
      p.triangle(1.5, 4.5, 14.5, 1.5, 11.5, 4.5, kLightSteel);
      p.triangle(11.5, 4.5, 14.5, 1.5, 14.5, 11.5, kDarkSteel);
      p.triangle(11.5, 4.5, 14.5, 11.5, 11.5, 14.5, kDarkSteel);
      p.rectangle(1.5, 4.5, 11.5, 14.5, kSteel);
      p.rectangle(3, 6, 10, 13, Colour{0x8A97A5FFU});
      break;
    case Icon::Valve:
      p.triangle(1.2, 5, 1.2, 13, 8, 9, kValve);
      p.triangle(14.8, 5, 14.8, 13, 8, 9, kValve);
      p.line(8, 9, 8, 3, 1.5, kValve);
      p.line(4.8, 2.6, 11.2, 2.6, 1.9, kRed);
      break;
    case Icon::Pump:
      p.circle(8, 8, 7, kDarkSteel);
      p.triangle(5.4, 4.2, 5.4, 11.8, 12.4, 8, kWhite);
      break;
    case Icon::Fan:
      p.circle(8, 8, 7, kVentilation);
      p.line(8, 8, 8, 2.8, 2.6, kWhite);
      p.line(8, 8, 13.2, 8, 2.6, kWhite);
      p.line(8, 8, 8, 13.2, 2.6, kWhite);
      p.line(8, 8, 2.8, 8, 2.6, kWhite);
      p.circle(8, 8, 1.6, kDark);
      break;
    case Icon::Damper:
      p.rectangle(1.5, 1.5, 14.5, 14.5, kSteel);
      p.rectangle(3, 3, 13, 13, kWhite);
      p.line(3.6, 12.4, 12.4, 3.6, 2.2, kDark);
      p.circle(8, 8, 1.5, kRed);
      break;
    case Icon::Radiator:
      for (int i = 0; i < 5; ++i) {
        // Five bars 1.9 wide at a pitch of 2.7: they start at 1.4, 4.1, 6.8, 9.5 and 12.2, with
        // gaps of 0.8, and the last ends at 14.1.
        double const left = 1.4 + i * 2.7;
        p.roundedRectangle(left, 2.5, left + 1.9, 13.5, 0.9, kHeating);
      }
      p.line(1.4, 12, 14.6, 12, 1.3, Colour{0xB23A1AFFU});
      break;
    case Icon::Terminal:
      p.roundedRectangle(1.5, 1.5, 14.5, 14.5, 1.2, kVentilation);
      p.line(4, 5, 12, 5, 1.3, kWhite);
      p.line(4, 8, 12, 8, 1.3, kWhite);
      p.line(4, 11, 12, 11, 1.3, kWhite);
      break;
    case Icon::Tank:
      p.roundedRectangle(3.2, 1.5, 12.8, 14.8, 3.4, kSanitary);
      p.line(5.6, 4.5, 5.6, 11.8, 1.2, Colour{0xFFFFFF90U});
      p.line(3.4, 6, 12.6, 6, 0.9, Colour{0x0E6B78FFU});
      break;
    case Icon::Fitting:
      p.line(4.5, 14.5, 4.5, 4.5, 4.2, kSteel);
      p.line(4.5, 4.5, 14.5, 4.5, 4.2, kSteel);
      p.line(4.5, 14, 4.5, 5, 1.0, kLightSteel);
      p.line(5, 4.5, 14, 4.5, 1.0, kLightSteel);
      break;
    case Icon::Unread:
      // The read-state column's mark: a dot in the selection's blue, as mail lists show it.
      p.circle(8, 8, 3.4, kBlue);
      break;
    case Icon::Object:
    case Icon::Count_:
      p.triangle(2.5, 5.5, 6.5, 1.5, 13.5, 1.5, kLightSteel);
      p.triangle(2.5, 5.5, 13.5, 1.5, 9.5, 5.5, kLightSteel);
      p.triangle(9.5, 5.5, 13.5, 1.5, 13.5, 10.5, kDarkSteel);
      p.triangle(9.5, 5.5, 13.5, 10.5, 9.5, 14.5, kDarkSteel);
      p.rectangle(2.5, 5.5, 9.5, 14.5, kSteel);
      break;
  }
  return p.image();
}

}  // namespace

// Relies on the enumerators running from 0 without gaps and on Count_ staying last.
HostImages::HostImages() {
  for (std::size_t i = 0; i < static_cast<std::size_t>(Icon::Count_); ++i) {
    auto const icon = static_cast<Icon>(i);
    m_images.push_back(std::make_shared<Image>(drawn(icon)));
    m_byId.emplace(id(icon), i);
  }
}

// The enumerator's value goes into the first field: Pipe is 11 and gets 0x1c0a000b there.
// Inserting or reordering enumerators therefore shifts the Guids of others; a new icon leaves the
// existing ones alone only when added directly before Count_.
Guid HostImages::id(Icon icon) {
  // Fixed, so the same icon has the same Guid in every run (and in saved views).
  return Guid(0x1c0a0000U + static_cast<std::uint32_t>(icon), 0x6c0f, 0x4a11,
              {0x9e, 0x5b, 0, 0, 0, 0, 0, 0x01});
}

std::shared_ptr<Image> HostImages::image(Icon icon) const {
  // at() throws std::out_of_range for Count_. The caller shares the stored image, so a change to
  // it would show wherever that icon is used.
  return m_images.at(static_cast<std::size_t>(icon));
}

std::shared_ptr<Image> HostImages::imageOf(Guid const& imageId) const {
  auto const it = m_byId.find(imageId);
  return it == m_byId.end() ? nullptr : m_images[it->second];
}

HostImages::Icon HostImages::iconOfObjectKind(std::string const& kind) {
  static std::map<std::string, Icon> const kKinds{
      {"pipe", Icon::Pipe},         {"duct", Icon::Duct},         {"valve", Icon::Valve},
      {"pump", Icon::Pump},         {"fan", Icon::Fan},           {"damper", Icon::Damper},
      {"radiator", Icon::Radiator}, {"terminal", Icon::Terminal}, {"tank", Icon::Tank},
      {"fitting", Icon::Fitting},
  };
  // The match is exact and case-sensitive: "Pipe" would give Object.
  auto const it = kKinds.find(kind);
  return it == kKinds.end() ? Icon::Object : it->second;
}

HostImages::Icon HostImages::iconOfSystemType(std::string const& icon) {
  if (icon == "heating") {
    return Icon::Heating;
  }
  if (icon == "ventilation") {
    return Icon::Ventilation;
  }
  if (icon == "sanitary") {
    return Icon::Sanitary;
  }
  return Icon::System;
}

}  // namespace qor::issuelog
