// CheckUserNo: does [Right] hold this user number with this password? The typed password is
// scrambled with the site's alphabet and key and compared with the stored form by the database.
// Both values are trimmed of blanks and escaped; a failure is raised again with the member's name,
// and no error text carries the password or its scrambled form (the statement is not quoted in
// them).
#include <string>
#include <string_view>

#include "frame/errors.hpp"
#include "frame/shared_state.hpp"
#include "validate/lookups.hpp"
#include "vamrules/password_scrambler.hpp"
#include "vamrules/validate.hpp"

namespace vamrules {

bool Validate::CheckUserNo(std::string_view sUserNo, std::string_view sPassword) {
    return frame::Reraise("CheckUserNo", [&](frame::Step& step) {
        step = 1;
        const std::string userNo = validate::TrimBlanks(sUserNo);
        const std::string password = validate::TrimBlanks(sPassword);
        step = 2;
        const Settings& settings = frame::CurrentSettings();
        const std::string scrambled = ScramblePassword(password, settings.passwordKey, settings.passwordAlphabet);
        step = 3;
        return validate::QueryHasRows("SELECT UserNo " " FROM [Right] WITH (NOLOCK) " " WHERE UserNo = '" +
                                      validate::SqlText(userNo) + "'" + "     AND Password = '" +
                                      validate::SqlText(scrambled) + "'");
    });
}

}  // namespace vamrules
