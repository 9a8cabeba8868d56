// The options that drive the game itself: the built-in player and the tester's shortcuts.

#include <array>

#include "app/options.h"

namespace app {

namespace {
constexpr std::array<const char*, 5> kJobs = {"spray", "cleaning", "repair", "passcode", "protector"};
}  // namespace

void addGameOptions(OptionTable& t) {
    t.add({"autoplay", "", "let the built-in player play, level after level, through the pointer",
           [](AppOptions& o, std::string_view) {
               o.autoplay = true;
               return std::string();
           }});
    t.add({"levels", "N", "with --autoplay: stop after N completed levels and exit 0",
           [](AppOptions& o, std::string_view v) {
               int64_t n = 0;
               if (!parseInt64(v, n) || n <= 0 || n > 1000000)
                   return "--levels needs a whole number above 0, not '" + std::string(v) + "'";
               o.levels = int(n);
               return std::string();
           }});
    t.add({"job", "NAME",
           "start the first workshop level with this job: spray, cleaning, repair, passcode, protector",
           [](AppOptions& o, std::string_view v) {
               for (const char* j : kJobs)
                   if (v == j) {
                       o.job = j;
                       return std::string();
                   }
               return "--job must be one of spray, cleaning, repair, passcode, protector, not '" +
                      std::string(v) + "'";
           }});
    t.add({"phone", "N", "start the first workshop level with phone N (0 to 14)",
           [](AppOptions& o, std::string_view v) {
               int64_t n = 0;
               if (!parseInt64(v, n) || n < 0 || n > 14)
                   return "--phone needs a phone number from 0 to 14, not '" + std::string(v) + "'";
               o.phone = int(n);
               return std::string();
           }});
}

}  // namespace app
