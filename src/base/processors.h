// How many processors this process may run on: those of its CPU affinity
// mask (taskset, a batch system's binding), fewer where the cgroup it runs in
// has a CPU quota (a container, a SLURM job), at least one.
#pragma once

unsigned int availableProcessors();

// A cgroup CPU quota as processors, rounded up: "QUOTA PERIOD" as cgroup v2's
// cpu.max holds it, or the two numbers of v1's cpu.cfs_quota_us and
// cpu.cfs_period_us; 0 where there is no quota ("max", -1) or the text is
// not of this form.
unsigned int quotaProcessors(const char* quota, const char* period);
