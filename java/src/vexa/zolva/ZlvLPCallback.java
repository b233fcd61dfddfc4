package vexa.zolva;

/**
 * Callback of the simplex, barrier, crossover and presolve (slots 0 to 4).
 * The queries answer for the optimizer whose callback is running; called
 * at any other time they raise VexException (1006).
 */
public abstract class ZlvLPCallback extends ZlvCallback {
    /** The dual objective in the dual simplex, else the primal one. */
    protected native double getObjValue();
    protected native double getDualObjValue();
    protected native double getInfeasibility();
    protected native double getDualInfeasibility();
    protected native boolean isFeasible();
    protected native boolean isDualFeasible();
    protected native int getNiterations();
    protected native int getNremovedRows();
    protected native int getNremovedCols();
    protected native int getNaggregations();
    protected native int getNmodifiedCoeffs();
    protected native int getNprimalPushes();
    protected native int getNprimalExchanges();
    protected native int getNdualPushes();
    protected native int getNdualExchanges();
    protected native int getNsuperbasics();
}
