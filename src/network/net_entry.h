// Entries of the network optimizer.
#pragma once

struct Environment;
struct Problem;
struct NetProblem;

// Network worker behind ZLVnetopt; *netstat receives the network status.
int net_netopt(Environment *env, Problem *lp, int *netstat);
// Network simplex behind ZLVNETprimopt.
int net_primopt(Environment *env, NetProblem *net);
