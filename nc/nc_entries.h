// The NC program modules whose entries the entry table lists.
#pragma once

#include "nc/g100_g65_programs.h"
#include "nc/main_nc_program.h"
#include "nc/nc_address_words.h"
#include "nc/nc_file_export.h"
#include "nc/nc_path_points.h"
#include "nc/nc_settings.h"
