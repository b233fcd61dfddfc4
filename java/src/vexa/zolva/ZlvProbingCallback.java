package vexa.zolva;

/** Callback of probing in the MIP search (slot 7). */
public abstract class ZlvProbingCallback extends ZlvMIPCallback {
    protected native int getPhase();
    protected native double getProgress();
}
