package vexa.zolva;

/** Callback of flow and MIR cut generation (slot 17). */
public abstract class ZlvFlowMIRCutCallback extends ZlvMIPCallback {
    /** How far the generator has come, between 0 and 1. */
    protected native double getProgress();
}
