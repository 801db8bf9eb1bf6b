// The datum guide's table of EPSG operations (docs/datum.md, "The
// operations") held to the library's table (src/datum/operations.cpp), the
// one home of their codes, names, methods, accuracies and areas of use:
//
//   vorquen-operations-guide          prints the table as the guide shows
//                                     it, every column, in the library's
//                                     order (a new operation's row is
//                                     pasted from here);
//   vorquen-operations-guide GUIDE    compares the guide's table with it,
//                                     cell by cell, in the columns the
//                                     guide's header names; exit status 1
//                                     and one line per difference.
//
// The guide may leave out a column, never change one: every cell it shows
// must be the library's text exactly (numbers in their shortest form, as
// EPSG gives them), every operation must have its row, in the library's
// order (the default ones first), and a column it names but the library
// does not have is an error, so that nothing in the table goes unchecked.
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datum/operations.hpp"
#include "vorquen_datum.h"

namespace {

namespace datum = vorquen::datum;

// The shortest decimal that reads back as v, as EPSG writes its numbers
// (41.19, -168.97, 4.5).
std::string Shortest(double v) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

// The method as the C interface gives it to a caller of vDatumOperation.
std::string Method(const datum::Operation& op) {
  vDatumShift shift;
  if (!vDatumOperation(op.epsg, &shift)) return "not known to vDatumOperation";
  switch (shift.method) {
    case V_DATUM_GEOCENTRIC_TRANSLATIONS:
      return "translations";
    case V_DATUM_POSITION_VECTOR:
      return "position vector";
    case V_DATUM_COORDINATE_FRAME:
      return "coordinate frame";
    default:
      return "method " + std::to_string(shift.method);
  }
}

struct Column {
  const char* header;
  std::function<std::string(const datum::Operation&)> text;
};

// The columns, in the order the table is printed.  The box of the area of
// use is EPSG's, in degrees of WGS 84; a west above the east crosses 180.
const std::vector<Column>& Columns() {
  static const std::vector<Column> columns = {
      {"EPSG", [](const auto& op) { return std::to_string(op.epsg); }},
      {"name", [](const auto& op) { return std::string(op.name); }},
      {"method", Method},
      {"accuracy", [](const auto& op) { return Shortest(op.accuracy) + " m"; }},
      {"area of use", [](const auto& op) { return std::string(op.area.name); }},
      {"south", [](const auto& op) { return Shortest(op.area.south); }},
      {"west", [](const auto& op) { return Shortest(op.area.west); }},
      {"north", [](const auto& op) { return Shortest(op.area.north); }},
      {"east", [](const auto& op) { return Shortest(op.area.east); }},
  };
  return columns;
}

std::string Row(const std::vector<std::string>& cells) {
  std::string row = "|";
  for (const std::string& cell : cells) row += " " + cell + " |";
  return row;
}

void Print() {
  std::vector<std::string> headers;
  std::string rule = "|";
  for (const Column& c : Columns()) {
    headers.push_back(c.header);
    rule += "---|";
  }
  std::printf("%s\n%s\n", Row(headers).c_str(), rule.c_str());
  for (std::size_t k = 0; k < datum::kOperationCount; ++k) {
    std::vector<std::string> cells;
    for (const Column& c : Columns())
      cells.push_back(c.text(datum::kOperations[k]));
    std::printf("%s\n", Row(cells).c_str());
  }
}

// The cells of a Markdown table row, trimmed ("| a | b |": a, b).
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = line.find('|') + 1;
  for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos;
       start = bar + 1) {
    const std::string cell = line.substr(start, bar - start);
    const std::size_t first = cell.find_first_not_of(' ');
    cells.push_back(
        first == std::string::npos
            ? ""
            : cell.substr(first, cell.find_last_not_of(' ') + 1 - first));
  }
  return cells;
}

struct TableLine {
  int number;  // in the guide, from 1
  std::vector<std::string> cells;
};

// The lines of the first table after the heading "## The operations",
// header first, the rule under it left out; empty if there is none.
std::vector<TableLine> GuideTable(std::ifstream& guide) {
  std::vector<TableLine> table;
  std::string line;
  int number = 0;
  bool in_section = false;
  while (std::getline(guide, line)) {
    ++number;
    if (line.rfind("## ", 0) == 0) {
      if (in_section) break;
      in_section = line == "## The operations";
    } else if (in_section && line.rfind("|", 0) == 0) {
      if (table.size() != 1 || line.rfind("|---", 0) != 0)
        table.push_back({number, Cells(line)});
    } else if (!table.empty()) {
      break;
    }
  }
  return table;
}

int Check(const char* path) {
  std::ifstream guide(path);
  if (!guide) {
    std::fprintf(stderr, "%s: cannot be read\n", path);
    return 1;
  }
  const std::vector<TableLine> table = GuideTable(guide);
  if (table.empty()) {
    std::fprintf(stderr, "%s: no table under \"## The operations\"\n", path);
    return 1;
  }
  int differences = 0;
  const auto differ = [&](int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", path, line, what.c_str());
    ++differences;
  };
  // The guide's columns, each the library's column of that header.
  std::vector<const Column*> shown;
  std::optional<std::size_t> code_column;
  for (const std::string& header : table[0].cells) {
    const Column* column = nullptr;
    for (const Column& c : Columns())
      if (header == c.header) column = &c;
    if (!column)
      differ(table[0].number, "column \"" + header + "\" is not the library's");
    if (header == "EPSG") code_column = shown.size();
    shown.push_back(column);
  }
  if (!code_column) differ(table[0].number, "no EPSG column");
  if (differences) return 1;

  // Each row against the operation of its code, then whether every
  // operation has one row and the rows keep the library's order.
  std::vector<const datum::Operation*> listed;
  for (std::size_t r = 1; r < table.size(); ++r) {
    const TableLine& row = table[r];
    if (row.cells.size() != shown.size()) {
      differ(row.number, std::to_string(row.cells.size()) + " cells under " +
                             std::to_string(shown.size()) + " columns");
      continue;
    }
    const std::string& code = row.cells[*code_column];
    const datum::Operation* op = nullptr;
    for (std::size_t k = 0; k < datum::kOperationCount; ++k)
      if (std::to_string(datum::kOperations[k].epsg) == code)
        op = &datum::kOperations[k];
    if (!op) {
      differ(row.number, "EPSG:" + code + " is not in the library's table");
      continue;
    }
    for (const datum::Operation* before : listed)
      if (before == op) differ(row.number, "EPSG:" + code + " a second time");
    listed.push_back(op);
    for (std::size_t c = 0; c < shown.size(); ++c) {
      const std::string library = shown[c]->text(*op);
      if (row.cells[c] != library) {
        differ(row.number, "EPSG:" + code + " " + shown[c]->header +
                               ": the guide shows \"" + row.cells[c] +
                               "\", the library has \"" + library + "\"");
      }
    }
  }
  const int end = table.back().number;
  for (std::size_t k = 0; k < datum::kOperationCount; ++k) {
    const datum::Operation& op = datum::kOperations[k];
    bool found = false;
    for (const datum::Operation* row : listed) found = found || row == &op;
    if (!found) {
      differ(end, "no row for EPSG:" + std::to_string(op.epsg) + " (" +
                      op.name + ")");
    }
  }
  if (differences) return 1;
  for (std::size_t k = 0; k < listed.size(); ++k) {
    if (listed[k] != &datum::kOperations[k]) {
      differ(table[k + 1].number,
             "EPSG:" + std::to_string(listed[k]->epsg) +
                 " where the library's table has EPSG:" +
                 std::to_string(datum::kOperations[k].epsg) +
                 " (the guide keeps the library's order)");
      return 1;
    }
  }
  std::printf(
      "%zu operations in %zu columns, the same in %s as in the library\n",
      listed.size(), shown.size(), path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    Print();
    return 0;
  }
  if (argc == 2) return Check(argv[1]);
  std::fprintf(stderr, "usage: %s [GUIDE.md]\n", argv[0]);
  return 2;
}
