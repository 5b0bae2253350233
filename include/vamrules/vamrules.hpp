// The whole public side of the component: the nine classes, their enumerations and events, and the
// data types they exchange with the host.
#pragma once

#include "vamrules/business.hpp"
#include "vamrules/calc_data.hpp"
#include "vamrules/compare.hpp"
#include "vamrules/connection.hpp"
#include "vamrules/enums.hpp"
#include "vamrules/error.hpp"
#include "vamrules/events.hpp"
#include "vamrules/get_data.hpp"
#include "vamrules/post.hpp"
#include "vamrules/recordset.hpp"
#include "vamrules/rules.hpp"
#include "vamrules/save_data.hpp"
#include "vamrules/settings.hpp"
#include "vamrules/update_join_info_data.hpp"
#include "vamrules/validate.hpp"
#include "vamrules/variant.hpp"
