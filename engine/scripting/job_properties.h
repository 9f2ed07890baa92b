#pragma once
// The job object's properties as scripts reach them, by the names the job object gives them
// (Document, Copies, PrinterName ...). Both script engines read and write the job through this
// one table. The job's log is not among them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

class IJob;

enum class JobPropertyType { Long, Text, Date, Flag };

// A property's value: a 32-bit number, text, a date (days since 30 December 1899) or a flag.
struct JobDate {
  double value;
};
using JobValue = std::variant<std::int32_t, std::wstring, JobDate, bool>;

struct JobProperty {
  const wchar_t* name;
  JobPropertyType type;
  JobValue (*get)(const IJob& job);
  // The value must be of the property's type.
  void (*put)(IJob& job, const JobValue& value);
};

std::span<const JobProperty> JobProperties();

// The property of that name, compared without regard to ASCII case; null for none.
const JobProperty* FindJobProperty(std::wstring_view name);
