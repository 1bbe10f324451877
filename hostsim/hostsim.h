// The stand-in host: an in-memory spreadsheet application for the tests and
// the velcalc command.
#pragma once

#include "hostsim/call_count.h"
#include "hostsim/call_log.h"
#include "hostsim/cells.h"
#include "hostsim/charts.h"
#include "hostsim/event_wiring.h"
#include "hostsim/form_events.h"
#include "hostsim/forms.h"
#include "hostsim/formulas.h"
#include "hostsim/job.h"
#include "hostsim/scripted_user.h"
#include "hostsim/session.h"
#include "hostsim/workbook.h"
#include "hostsim/workbook_dialogs.h"
