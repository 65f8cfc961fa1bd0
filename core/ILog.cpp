/*
 * The process-wide log; it stays null until start-up sets it.
 */
#include "core/ILog.h"

vorel::ILog* logger = nullptr;
