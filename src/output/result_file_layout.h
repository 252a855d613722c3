// The layout of the three result files, in one place for every program that
// writes or reads them: their order, extensions and column headers, the
// 20-character fields, the 40-character lines ended by CR LF and the file
// names formed from the user's prefix. Nothing here touches the console or
// the model record.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "textio/text_writer.h"

namespace coax::resultfile {

// The tables in the order their files are created, written and closed.
enum class Table { radial, hoop, axial };
inline constexpr std::array<Table, 3> tables = {Table::radial, Table::hoop, Table::axial};

inline constexpr int fieldWidth = 20;
// writeReal in width 20: twelve digits and eight more characters.
inline constexpr int significantDigits = fieldWidth - 8;
inline constexpr std::size_t lineLength = 2 * fieldWidth;  // without the line end
inline constexpr std::string_view lineEnd = coax::lineEnd;
inline constexpr std::size_t lineBytes = lineLength + 2;
inline constexpr std::size_t maxFileNameLength = 79;

inline constexpr std::string_view radiusHeader = " r(microns)";

// ".rad", ".hoo" or ".axi".
std::string_view extension(Table table);

// The first line of a file: both headers right-aligned in their fields.
std::string headerLine(Table table);
// One sample point: radius in microns, stress in MPa, 12 significant digits
// each, the stress's sign column the only separation.
std::string dataLine(Real radiusMicrons, Real stressMegapascals);

// The 20-character field of a number, and the same straight into `field`,
// for a writer that forms each file's lines in place.
RealText numberField(Real value);
inline void putNumberField(char* field, const Real& value) { putTwelveDigitText(field, value); }

// A system of the most cylinders and points fills this many data lines.
inline constexpr std::size_t maxLineCount = maxCylinders * (maxPoints + 1);

// A file of `lineCount` data lines has this many bytes.
constexpr std::size_t fileSize(std::size_t lineCount) { return lineBytes * (1 + lineCount); }

// The three names for a prefix, in table order: prefix + extension, cut to
// 79 characters. A prefix so long that the cut would make the names equal
// (78 characters or more) keeps its full names instead, so that no two
// tables ever share a file.
std::array<std::string, 3> fileNames(std::string_view prefix);

}  // namespace coax::resultfile
