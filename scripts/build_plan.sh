#!/usr/bin/env bash
# How ./run.sh builds: prints "<jobs> <minutes>" for a machine with <cores>
# processor cores and a build of <steps> steps with no compiler cache.
#
#   scripts/build_plan.sh <cores> <steps>
#
# One core is left free, so that the desktop stays usable while the suite
# builds; CMAKE_BUILD_PARALLEL_LEVEL, when set, is the number of jobs. The
# minutes are scaled from a measurement: the whole build of the suite's
# programs (234 steps) took about 4 minutes with four jobs on a four-core
# machine and no compiler cache, about 4.1 seconds of one core a step.
set -euo pipefail
cores=$1
steps=$2
(( cores >= 1 )) || cores=1
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-}
# Anything but a whole number above 0 leaves the default.
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || jobs=$((cores > 1 ? cores - 1 : 1))
# More jobs than cores do not build faster.
used=$((jobs < cores ? jobs : cores))
minutes=$(((steps * 41 / 10 + used * 60 - 1) / (used * 60)))
echo "$jobs $minutes"
