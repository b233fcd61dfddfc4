package vexa.zolva;

/** Callback of fractional cut generation (slot 8). */
public abstract class ZlvFractionalCutCallback extends ZlvMIPCallback {
    /** How far the generator has come, between 0 and 1. */
    protected native double getProgress();
}
