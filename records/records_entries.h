// The records database modules whose entries the entry table lists.
#pragma once

#include "records/job_record.h"
#include "records/load_job.h"
#include "records/record_list.h"
#include "records/records_connection.h"
#include "records/save_job.h"
