package vexa.zolva;

/** Callback of flow and MIR cut generation (slot 17). */
public abstract class ZlvFlowMIRCutCallback extends ZlvMIPCallback {
}
