package vexa.zolva;

/** Callback of user cuts (slot 11) and lazy constraints (slot 16). */
public abstract class ZlvCutCallback extends ZlvControlCallback {
    /**
     * Adds lb <= sum val[k] x[ind[k]] <= ub over nzcnt entries: one 'E' cut
     * when lb equals ub, else an 'L' cut for a finite ub and a 'G' cut for a
     * finite lb.  A NaN bound raises VexException (1003).
     */
    protected native void addCut(double lb, int nzcnt, int[] ind, double[] val, double ub);
}
