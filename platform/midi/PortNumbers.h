#pragma once

#include <map>
#include <mutex>
#include <string>

namespace vx9kr::midi {

// Device numbers handed out once per port and kept for the service's life, so that a number from
// an earlier list still names the port that list showed, though ports came and went since.
class PortNumbers {
  public:
    // The number of the port that the service knows by `key` (its full name).
    int NumberOf(const std::string& key);
    // The key of the port with this number; empty for a number never handed out.
    std::string KeyOf(int number) const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, int> numbers_;
    int next_ = 0;
};

}  // namespace vx9kr::midi
