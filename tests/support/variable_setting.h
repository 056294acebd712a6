// An environment variable set (or, with no value, unset) for as long as the object lives, and
// then given back the value it had.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support {

class TVariableSetting {
  public:
    TVariableSetting(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        Put(value);
    }
    ~TVariableSetting() { Put(previous_); }
    TVariableSetting(const TVariableSetting&) = delete;
    TVariableSetting& operator=(const TVariableSetting&) = delete;

  private:
    void Put(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace test_support
