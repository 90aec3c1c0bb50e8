#pragma once
// The workbook templates shipped in data/templates: steady-state workbooks
// with the conductor data in fixed_input (German, English) or per row
// (German), and transient workbooks (German, English). Each carries one
// worked case and a few active rows, so that a copy of it runs at once.

#include <string>
#include <vector>

namespace kelo::tools {

enum class TemplateKind {
  kSteadyFixed,   // conductor data in fixed_input only
  kSteadyPerRow,  // conductor data per row in variable_input_result
  kTransient,
};

struct WorkbookTemplate {
  std::string file_name;
  TemplateKind kind;
  bool german;
};

const std::vector<WorkbookTemplate>& workbook_templates();

// Writes the template to path; throws std::runtime_error when it cannot.
// The same template always gives the same bytes.
void write_workbook_template(const WorkbookTemplate& t, const std::string& path);

// Rows of variable_input_result the steady templates compare by formula
// (the references of columns BM to BO).
inline constexpr int kFirstComparedRow = 5;
inline constexpr int kLastComparedRow = 10005;

}  // namespace kelo::tools
