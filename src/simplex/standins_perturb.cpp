// Stand-ins for routines of the dual and primal loops that stall control
// calls.  Weak, so the real routines take over once the loops are built.
struct Environment;
struct Problem;

// Real: refactors when the problem has no factor or a refactorization is
// pending after iterations, recomputes the basic values and sets the primal
// phase; 0 or a factorization status.
__attribute__((weak)) int primal_refactor_if_needed(Environment *, Problem *, int) { return 0; }
