package vexa.zolva;

/**
 * Callback of the network optimizer (slot 5).  The queries raise
 * VexException (1006) while no callback of this object runs.
 */
public abstract class ZlvNetworkCallback extends ZlvCallback {
    protected native double getObjValue();
    protected native double getInfeasibility();
    protected native boolean isFeasible();
    protected native int getNiterations();
}
