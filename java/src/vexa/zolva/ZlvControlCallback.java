package vexa.zolva;

/**
 * Callback of the callbacks that steer the MIP search (slots 10 to 16).
 * The node queries answer for the node being processed; a list query
 * writes out[k] for the index at position k of its list.
 */
public abstract class ZlvControlCallback extends ZlvMIPCallback {
    protected native int getSOSFeasibility(int sos);
    protected native int getFeasibility(int col);
    protected native void getFeasibilities(int[] out, int[] cols);
    protected native double getLB(int col);
    protected native void getLBs(double[] out, int[] cols);
    protected native double getUB(int col);
    protected native void getUBs(double[] out, int[] cols);
    protected native double getObjCoef(int col);
    protected native void getObjCoefs(double[] out, int[] cols);
    protected native double getObjValue();
    protected native double getX(int col);
    protected native void getX(double[] out, int[] cols);
    protected native double getSlack(int row);
    protected native void getSlacks(double[] out, int[] rows);
    protected native double getDownPseudoCost(int col);
    protected native double getUpPseudoCost(int col);
}
