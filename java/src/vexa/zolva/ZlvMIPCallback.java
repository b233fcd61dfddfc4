package vexa.zolva;

/**
 * Callback of the informational callback of the MIP search (slot 6), and
 * base of every callback of the search.  Column indices are those of the
 * problem as built; the queries raise VexException while no callback of
 * this object runs (1006) and with the library's status otherwise.
 */
public abstract class ZlvMIPCallback extends ZlvCallback {
    protected native double getBestObjValue();
    protected native double getCutoff();
    protected native double getIncumbentObjValue();
    /** Raises VexException (3017) while the search holds no incumbent. */
    protected native double getIncumbentValue(int col);
    protected native void getIncumbentValues(double[] out, int[] cols);
    protected native boolean isIntegerFeasible();
    protected native int getNnodes();
    protected native int getNremainingNodes();
    protected native int getNiterations();
    protected native int getNcliques();
    protected native int getNcovers();
    protected native int getNflowCovers();
    protected native int getNflowPaths();
    protected native int getNGUBcovers();
    protected native int getNfractionalCuts();
    protected native int getNdisjunctiveCuts();
    protected native int getNMIRs();
    protected native int getNimpliedBounds();
}
