package vexa.zolva;

/** Callback of new incumbents (slot 14): reads or rejects the candidate. */
public abstract class ZlvIncumbentCallback extends ZlvControlCallback {
    @Override
    protected native double getObjValue();
    @Override
    protected native void getX(double[] out, int[] cols);
    protected native void reject();
}
